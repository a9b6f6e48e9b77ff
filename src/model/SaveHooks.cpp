/*
 * Holds the save hooks in one function-local static; SetSaveHooks replaces the whole set.
 */
#include "model/SaveHooks.h"

namespace mero {
namespace {
SaveHooks& Hooks() {
    static SaveHooks hooks;
    return hooks;
}
} // namespace

const SaveHooks& CurrentSaveHooks() {
    return Hooks();
}

void SetSaveHooks(const SaveHooks& hooks) {
    Hooks() = hooks;
}

} // namespace mero
