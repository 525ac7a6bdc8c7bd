// The program entry: the automatic mode runs without creating any GUI object; otherwise the
// windows start.

#include "batch/Session.h"
#include "platform/Text.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    vantor::Session session;
    (void)argv;
    if (argc <= 1) {
        const std::string usage = vantor::toUtf8Lossless(session.messages.text(40));
        std::fprintf(stderr, "%s\n", usage.c_str());
        return 0;
    }
    return 1;
}
