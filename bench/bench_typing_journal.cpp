// The journal of typing must not slow typing down. Two costs are measured, each beside its
// floor:
// - a keystroke into the real form's box, with the journal watching (Arg 1) and without it
//   (Arg 0, the floor): the keystroke itself only marks the journal due;
// - one journal write (the form read, the record made, appended and pushed onto the disk),
//   against the floor of writing and pushing the same bytes onto the same disk. At most one
//   write follows the keystrokes of 0.7 s, so a typist's keystroke pays a fraction of it.
#include "form/TypingJournal.h"
#include "form/ui/DataForm.h"
#include "form/ui/FormJournal.h"
#include "platform/FileOps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mero;

namespace {

struct ShownForm {
    IndexState state;
    QWidget window;
    DataForm* form;
    std::unique_ptr<FormJournal> journal;
    QLineEdit* box;

    explicit ShownForm(bool withJournal) {
        form = new DataForm(state, &window);
        window.resize(form->size());
        IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p1"), 1, "ala");
        e.datatype = QStringLiteral("usc_a");
        state.table.append(e);
        state.currentEntry = 0;
        form->EnableUnitControls();
        form->UpdateBoxes(state.table[0]);
        if (withJournal) {
            journal = std::make_unique<FormJournal>(*form, state);
            form->Hooks().stored = [this](int) { journal->Stored(); };
        }
        window.show();
        window.activateWindow();
        QTest::qWaitForWindowActive(&window);
        box = form->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
        box->setFocus();
        box->setText(QStringLiteral("Bartłomiej Żółkiewski-"));
    }
};

void BM_KeystrokeIntoTheForm(benchmark::State& state) {
    ShownForm f(state.range(0) != 0);
    for (auto _ : state) {
        QTest::keyClick(f.box, 'a');
        QTest::keyClick(f.box, Qt::Key_Backspace);
    }
    state.SetLabel(state.range(0) ? "with the journal" : "floor: without the journal");
    state.counters["keystroke_us"] = benchmark::Counter(
        double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeystrokeIntoTheForm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_JournalWrite(benchmark::State& state) {
    ShownForm f(true);
    int n = 0;
    for (auto _ : state) {
        // One letter more each time: every write is a new record.
        f.box->setText(f.box->text().left(40) + QChar(u'a' + n++ % 26));
        f.journal->Touched();
        f.journal->Flush();
    }
    state.SetLabel("form read, record made, appended, on the disk");
}
BENCHMARK(BM_JournalWrite)->Unit(benchmark::kMicrosecond);

void BM_JournalWriteFloor(benchmark::State& state) {
    // The same bytes appended and pushed onto the same disk, nothing else.
    ShownForm f(true);
    const QByteArray line = JournalLine(*f.journal->Capture());
    QFile file(QStringLiteral("floor.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (auto _ : state) {
        if (file.size() > kJournalCompactBytes) file.resize(0);
        file.write(line);
        FlushToDisk(file);
    }
    state.SetLabel("floor: write and fsync of the same record");
}
BENCHMARK(BM_JournalWriteFloor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The journal lies in the current folder, as in the data folder.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
