// The save command as the user meets it: from the press of the save button on a complete
// passport to the success box being shown, the file written and forced onto the disk. Target:
// under 5 ms. Runs on a private X server; the file goes to a scratch folder under the temporary
// directory, on the disk that TMPDIR names.
#include "app/application.h"
#include "bench/private_display.h"
#include "form_input.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "ui/form1.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

const QString kSuccessText =
    QStringLiteral("Электронный паспорт работы сохранен в файле 550000.txt");

// Notes when a message box is shown and closes it at once, as a user's OK would.
class BoxWatch : public QObject {
public:
    std::optional<Clock::time_point> shownAt;
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                shownAt = Clock::now();
                text = box->text();
                QTimer::singleShot(0, box, &QMessageBox::accept);
            }
        }
        return false;
    }
};

void BM_SaveToSuccessBox(benchmark::State& state)
{
    const passport::testing::ScratchDirectory scratch;
    {
        form::TForm1 form;
        form.show();
        // Every field filled, each text with its own value; section 3 and an individual author.
        passport::testing::EnterPassport(form, passport::testing::SamplePassport("550000"));
        BoxWatch watch;
        qApp->installEventFilter(&watch);

        for (auto _ : state) {
            watch.shownAt.reset();
            const auto pressed = Clock::now();
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            if (!watch.shownAt || watch.text != kSuccessText ||
                !std::filesystem::is_regular_file("550000.txt")) {
                state.SkipWithError(qPrintable(QStringLiteral("no success box: ") + watch.text));
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(*watch.shownAt - pressed).count());
        }
        qApp->removeEventFilter(&watch);
    }
    state.SetLabel("target: under 5 ms");
}
BENCHMARK(BM_SaveToSuccessBox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char* argv[])
{
    if (!bench::OnPrivateDisplay())
        return bench::RerunOnPrivateDisplay(PASSPORT_WITH_X, argc, argv);
    shell::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
