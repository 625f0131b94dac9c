// Importing employees from a CSV file: 1,000 employees, each with a photo of his own
// (a 640x480 JPEG as a phone or webcam takes it, every one different), into a fresh
// database on a private server of this program's own:
//   1. the preview (previewImport: the file read, every photo converted as the office
//      stores photos, every row decided against the stored employees);
//   2. the write of all 1,000 newcomers (writeImport: one transaction, every row
//      decided again under the lock, a password drawn for each);
//   3. the preview of the same file once more, now that every row finds its employee
//      and compares its photo with the stored one (all unchanged);
// and, for scale, the same 1,000 photos converted one after another on one thread.
// Each round runs on a database of its own, created and dropped around it. Progress
// goes to stderr, the result table (Markdown) to stdout.
//
// usage: bench_import [--folder DIR] [--runs N] [--keep]
//   --folder  the server's folder (default: importserver beside this program);
//             whatever is in it is removed first
//   --runs    rounds, after one warm-up round (default 5)
//   --keep    leave the server running and its folder in place
#include "BenchSupport.h"

#include "admin/EmployeeImport.h"
#include "admin/Employees.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int rows = 1000;
constexpr int warmUp = 1;
constexpr double previewGoalMs = 2000;
constexpr double writeGoalMs = 5000;

// A picture as a camera gives one: a lit background, a few large soft shapes (a head,
// shoulders, a window behind), and sensor noise, so that it compresses as a photo
// does, to some tens of kilobytes.
void writePhoto(const QString &file, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 640, 480);
    light.setColorAt(0, QColor::fromHsv(random.bounded(360), 40, 230));
    light.setColorAt(1, QColor::fromHsv(random.bounded(360), 80, 90));
    painter.fillRect(image.rect(), light);
    for (int shape = 0; shape < 12; ++shape) {
        QRadialGradient shade(random.bounded(640), random.bounded(480), 40 + random.bounded(200));
        shade.setColorAt(0, QColor::fromHsv(random.bounded(360), random.bounded(256), 100 + random.bounded(156)));
        shade.setColorAt(1, QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(156)));
        painter.setBrush(shade);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(640), random.bounded(480)), 30 + random.bounded(220), 30 + random.bounded(220));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(13)) - 6;
            const QRgb pixel = line[x];
            line[x] = qRgb(qBound(0, qRed(pixel) + noise, 255), qBound(0, qGreen(pixel) + noise, 255),
                           qBound(0, qBlue(pixel) + noise, 255));
        }
    }
    if (!image.save(file, "JPEG", 85))
        throw std::runtime_error("cannot write " + file.toStdString());
}

// The file the office would make: a header, then each newcomer's name and photo.
QString writeFiles(const QTemporaryDir &folder)
{
    QByteArray csv = "Naam;Paswoord;Foto\r\n";
    qint64 photoBytes = 0;
    for (int i = 1; i <= rows; ++i) {
        const QString photo = QStringLiteral("fotos/%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        writePhoto(folder.filePath(photo), quint32(i));
        photoBytes += QFileInfo(folder.filePath(photo)).size();
        csv += QStringLiteral("Werknemer %1;;%2\r\n").arg(i, 4, 10, QLatin1Char('0')).arg(photo).toUtf8();
    }
    QFile file(folder.filePath(QStringLiteral("werknemers.csv")));
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        throw std::runtime_error("cannot write the CSV file");
    progress(QStringLiteral("%1 photos, %2 KiB on average").arg(rows).arg(photoBytes / rows / 1024));
    return file.fileName();
}

void expect(const ImportPreview &preview, ImportOutcome outcome, const char *what)
{
    if (!preview.refused.isEmpty() || preview.count(outcome) != rows)
        throw std::runtime_error(std::string("the preview ") + what + ": " + preview.summary().toStdString() + " "
                                 + preview.refused.toStdString());
}

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const QTemporaryDir folder;
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("fotos")))
        throw std::runtime_error("cannot make a folder for the photos");
    QString csv;
    timed(QStringLiteral("writing %1 photos of 640x480 and the CSV file").arg(rows), [&] { csv = writeFiles(folder); });

    const BenchServer server(options.folder(), options.keep());
    QList<double> previews, writes, again, oneThread;
    int round = 0;
    alternate(runs, warmUp, {[&](bool record) {
                  const QString label = QStringLiteral("bench_import_%1").arg(round++);
                  const ConnectionSettings settings = createDatabase(server.server().connection(), label);
                  Database db(settings);
                  db.open();

                  auto start = Stopwatch::now();
                  const ImportPreview preview = previewImport(db, csv);
                  const double previewMs = msSince(start);
                  expect(preview, ImportOutcome::New, "of a fresh database");

                  start = Stopwatch::now();
                  const ImportWrite written = writeImport(db, preview);
                  const double writeMs = msSince(start);
                  if (written.added != rows)
                      throw std::runtime_error("the write added " + std::to_string(written.added) + " employees");

                  start = Stopwatch::now();
                  const ImportPreview unchanged = previewImport(db, csv);
                  const double againMs = msSince(start);
                  expect(unchanged, ImportOutcome::Unchanged, "of the same file again");

                  start = Stopwatch::now();
                  for (const ImportLine &line : preview.lines) {
                      if (!photoForStorage(line.row.photoFile, nullptr))
                          throw std::runtime_error("a photo did not convert");
                  }
                  const double oneThreadMs = msSince(start);

                  db.exec(QStringLiteral("DROP DATABASE `%1`").arg(label));
                  progress(QStringLiteral("round %1: preview %2 ms, write %3 ms, preview again %4 ms, one thread %5 ms")
                               .arg(round)
                               .arg(fixed(previewMs), fixed(writeMs), fixed(againMs), fixed(oneThreadMs)));
                  if (record) {
                      previews << previewMs;
                      writes << writeMs;
                      again << againMs;
                      oneThread << oneThreadMs;
                  }
              }});

    const Summary preview = summarise(previews);
    const Summary write = summarise(writes);
    std::printf("## Importing 1,000 employees with photos, `bench_import`\n\n");
    std::printf("%d rounds after %d warm-up, each on a fresh database; median (min–max) in ms.\n\n", runs, warmUp);
    std::printf("| Step | ms | goal | |\n|---|---|---|---|\n");
    std::printf("| preview of 1,000 newcomers (`previewImport`) | %s | < %.0f | %s |\n", qPrintable(figure(preview)),
                previewGoalMs, qPrintable(met(preview.median < previewGoalMs)));
    std::printf("| write of 1,000 newcomers (`writeImport`) | %s | < %.0f | %s |\n", qPrintable(figure(write)), writeGoalMs,
                qPrintable(met(write.median < writeGoalMs)));
    std::printf("| preview of the same file again, 1,000 unchanged | %s | | |\n", qPrintable(figure(summarise(again))));
    std::printf("| the 1,000 photos converted on one thread (`photoForStorage`) | %s | | |\n",
                qPrintable(figure(summarise(oneThread))));
    if (preview.median >= previewGoalMs || write.median >= writeGoalMs)
        throw std::runtime_error("a goal was missed");
}

} // namespace

int main(int argc, char *argv[])
{
    // The photos are drawn and converted without a window; the offscreen platform keeps
    // the benchmark off any display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return reportFailures([&] {
        run(BenchOptions(app.arguments(), QStringLiteral("bench_import"), QStringLiteral("importserver"),
                         {{QStringLiteral("runs"), 5}}));
        return 0;
    });
}
