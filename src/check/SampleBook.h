#pragma once

#include "model/IndexEntry.h"

#include <QList>
#include <QStringList>

namespace mero {

struct DictStore;

// A made-up but realistic book of one unit, for tests, benchmarks and demonstrations: year by
// year a run of births, one of marriages and one of deaths (now and then a few other documents
// or a registration list between them), years rising slowly, Polish given names of the right
// sex from the name dictionary, surnames in their feminine forms for women, ages, godparents and
// witnesses, and scans without data (covers, title pages). The same scans, seed and names give
// the same book. Entries come in scan and entry order; every scan has an entry 1.
QList<IndexEntry> SampleBook(int scans, quint64 seed, const DictStore& dicts);

// The surnames a sample book draws from (men's forms).
const QStringList& SampleSurnames();
// A surname as a woman bears it: "Kowalski" gives "Kowalska".
QString FeminineSurname(const QString& surname);

} // namespace mero
