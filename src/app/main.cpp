/*
 * Hands the command line, program name included, to Application::Main and returns its result as
 * the exit code.
 */
#include "app/shell/program/application.h"

int main(int argc, char** argv) {
    return qv::Application::Main({argv, argv + argc});
}
