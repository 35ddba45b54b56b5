/*
 * Registers the test assets and components with the engine, and owns the one call log that every
 * Probe object writes to.
 */
#include "tests/engine_content/test_types.h"

namespace ctest {

std::vector<std::string>& Probe::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

PL_REGISTER_ASSET(Unit);
PL_REGISTER_ASSET(HeroUnit);
PL_REGISTER_ASSET(OtherAsset);
PL_REGISTER_COMPONENT(Target);
PL_REGISTER_COMPONENT(SubTarget);
PL_REGISTER_COMPONENT(Other);
PL_REGISTER_COMPONENT(Everything);
PL_REGISTER_COMPONENT(Probe);
PL_REGISTER_COMPONENT(Needy);

}  // namespace ctest
