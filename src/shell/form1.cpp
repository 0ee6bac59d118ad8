/*
 * Constructs the window around the given environment, which its accessors return.
 */
#include "shell/form1.h"

namespace duplora {

Form1::Form1(Form1Environment env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {}

Form1::~Form1() = default;

void Form1::Form_Load() {}

}  // namespace duplora
