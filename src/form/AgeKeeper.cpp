/*
 * Keeps form state for ages that cannot be converted. Birth-year texts and their reports are keyed
 * by the pair (entry, slot). Kept stored ages are held for the one shown entry only, so Shown must
 * come before KeepStored.
 */
#include "form/AgeKeeper.h"

namespace mero {

void AgeKeeper::Shown(int entry) {
    shown_ = entry;
    // The kept slots carry no entry number, so they are cleared even when the same entry is shown
    // again.
    keptStored_.clear();
}

void AgeKeeper::SetPendingBirthYear(int entry, int slot, const QString& text) {
    pending_.insert({entry, slot}, text);
}

std::optional<QString> AgeKeeper::PendingBirthYear(int entry, int slot) const {
    const auto it = pending_.constFind({entry, slot});
    if (it == pending_.cend()) return std::nullopt;
    return *it;
}

void AgeKeeper::DropPending(int entry, int slot) {
    pending_.remove({entry, slot});
    // The report is forgotten with the text, so the same text typed again later is reported anew.
    reported_.remove({entry, slot});
}

bool AgeKeeper::FirstReport(int entry, int slot, const QString& text) {
    const QPair<int, int> key{entry, slot};
    if (reported_.value(key) == text && reported_.contains(key)) return false;
    reported_.insert(key, text);
    return true;
}

} // namespace mero
