/*
 * Fixes at compile time whether this build accepts automation, then runs the host.
 */
#include "app.h"

int main(int argc, char** argv) {
#ifdef TENDORA_AUTOMATION
    constexpr bool automation = true;
#else
    constexpr bool automation = false;
#endif
    return tendora::run(argc, argv, tendora::BuildVariant{automation});
}
