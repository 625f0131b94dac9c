#include "terminal/Main.h"
#include "admin/Parameters.h"
#include "app/Look.h"
#include "app/QuitOnSignal.h"
#include "app/StartUp.h"
#include "app/SystemdNotify.h"
#include "data/DemoData.h"
#include "data/Dm.h"
#include "data/LocalServerUse.h"
#include "data/Schema.h"
#include "data/Seals.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "floor/Floor.h"
#include "reports/ReportPages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QSysInfo>

#include <cstdio>
#include <memory>
#include <optional>

using namespace tavisko;

namespace {
// --init-db: the tables brought up to this version, and what a new workshop starts with.
void initDatabase(const ConnectionSettings &settings, const QString &company)
{
    Database db(settings);
    db.open();
    applySchema(db);
    std::printf("De tabellen van Tavisko staan in de database %s, op versie %d.\n", qPrintable(settings.database),
                storedSchemaVersion(db));
    if (prepareNewWorkshop(db, company))
        std::printf("Een nieuwe werkplaats: het bedrijf en een eerste categorie staan er. Voeg de werknemers toe in "
                    "\"Parameters en Printen\".\n");
    // Lines written before this version have their first seal now, rather than a
    // batch at a time from the terminals.
    const qint64 sealed = sealPending(db);
    if (sealed > 0)
        std::printf("%lld tijdlijnen en historiekrijen zijn verzegeld.\n", static_cast<long long>(sealed));
}

// --verify-records: every finding on a line of its own, then the counts and the last
// seal. Status 1 when anything was found.
int verifyDatabase(const ConnectionSettings &settings)
{
    Database db(settings);
    db.open();
    requireSchema(db);
    const RecordSummary summary =
        verifyRecords(db, [](const RecordFinding &finding) { std::printf("%s\n", qPrintable(finding.text)); });
    std::printf("%s\n", qPrintable(summary.text()));
    if (summary.lastSeal > 0)
        std::printf("%s\n", qPrintable(summary.lastSealText()));
    return summary.findings == 0 ? 0 : 1;
}
}

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool windows = needsWindows(arguments);
    const std::unique_ptr<QCoreApplication> app =
        windows ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavisko"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    if (windows)
        applyLook(static_cast<QApplication &>(*app));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Tavisko: time registration for the workshop floor."));
    options.addHelpOption();
    options.addVersionOption();
    addStartOptions(options);
    options.process(*app);

    const auto fail = [windows](const DbError &error) {
        if (windows)
            QMessageBox::critical(nullptr, QStringLiteral("Tavisko"), error.userText());
        else
            std::fprintf(stderr, "%s\n", qPrintable(error.userText()));
        return 1;
    };

    // The local server stays up for as long as this program uses it.
    std::optional<LocalServerUse> localServer;
    std::unique_ptr<TDm1> dm;
    std::unique_ptr<Floor> floor;
    try {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const InstallSettings install = installSettings(options, env);
        ConnectionSettings settings = install.settings();
        if (!install.isSet()) {
            localServer.emplace(localServerFolder(env));
            Database serverConnection(localServer->server().connection());
            serverConnection.open();
            prepareLocalDatabase(serverConnection, localDatabase, QDateTime::currentDateTime());
            settings = localServer->server().connection(localDatabase);
        }
        if (options.isSet(QStringLiteral("init-db"))) {
            initDatabase(settings, options.value(QStringLiteral("company")));
            return 0;
        }
        if (options.isSet(QStringLiteral("verify-records")))
            return verifyDatabase(settings);
        floor = std::make_unique<Floor>(settings, floorJournalPath(env, settings), QSysInfo::machineHostName());
        try {
            dm = std::make_unique<TDm1>(settings);
        } catch (const DbError &error) {
            // No server answers: the floor works on with what it kept, when it kept
            // anything, and the office waits until a server answers.
            if (!error.isTransient() || !floor->kept(TableName::Users))
                throw;
            dm = std::make_unique<TDm1>(settings, TDm1::Unopened{});
        }
    } catch (const DbError &error) {
        return fail(error);
    }

    const QuitOnSignal quitOnSignal;
    // The report pages come after the main screen and live until the end.
    std::optional<ReportPages> reports;
    // The prompt that signed the administrator in opened the data module.
    TFrmMain main(*dm, *floor, [&dm, &reports](QWidget *parent, const Administrator &signedIn) {
        TFrmParameters administration(*dm, *reports, parent);
        administration.signIn(signedIn);
        administration.exec();
    });
    reports.emplace(*dm);
    floor->start();
    if (options.isSet(QStringLiteral("kiosk")))
        main.showKiosk();
    else
        main.show();
    main.activateWindow();
    SystemdNotify serviceManager;
    serviceManager.readyWhenShown(main);
    return app->exec();
}
