#include "Tallyfern/AppTestSupport.h"
#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/app/InstanceChannel.h"
#include "Tallyfern/app/logic/InstanceMessage.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tallyfern;

// One Tallyfern per user and display, driven with a real second launch of the application.
class InstanceChannelTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;

private slots:
    void init() {
        // The socket lives in the runtime folder: one of this test alone.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    void cleanup() {
        if (m_savedRuntime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        }
    }

    void aSecondLaunchHandsItsDocumentToTheRunningOneAndExits() {
        testing::AppFixture app;
        ui::DocumentController& controller = app.controller();
        const QString path = app.path(QStringLiteral("Budget.tallyfern"));
        {
            ui::DocumentWindow* window = controller.newDocument();
            QVERIFY(controller.saveAs(*window, path));
            QVERIFY(window->close());
            app.runQueuedWork(3); // the close finishes today's snapshot
        }
        ui::InstanceChannel primary(ui::InstanceChannel::defaultSocketPath());
        QVERIFY(primary.becomePrimary());
        connect(&primary, &ui::InstanceChannel::documentsRequested, &controller,
                &ui::DocumentController::openRequested);
        // Another launch in this process finds the first one.
        QVERIFY(!ui::InstanceChannel(ui::InstanceChannel::defaultSocketPath()).becomePrimary());

        const auto launch = [&](const QStringList& arguments) {
            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
            // Should it not hand over and run instead, it touches nothing of the user's.
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
                environment.insert(QString::fromLatin1(name), app.path(QStringLiteral("home")));
            }
            second.setProcessEnvironment(environment);
            second.setWorkingDirectory(app.path(QString()));
            second.start(QStringLiteral(TALLYFERN_APP_PATH), arguments);
            // The event loop runs meanwhile: the primary answers.
            if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000)) {
                second.kill();
                second.waitForFinished();
                return -1;
            }
            return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
        };
        // A path relative to where the second launch started.
        QCOMPARE(launch({QStringLiteral("Budget.tallyfern")}), 0);
        // Read in the background, then shown.
        QTRY_VERIFY(controller.isReadingDocuments());
        app.runQueuedWork(1);
        QCOMPARE(controller.windows().size(), 1u);
        QCOMPARE(controller.windows().front()->session().fileURL()->string(),
                 QFileInfo(path).absoluteFilePath().toStdString());
        // The same document again: its window comes forward, no second writer appears.
        QCOMPARE(launch({path}), 0);
        testing::AppFixture::settle();
        QVERIFY(!controller.isReadingDocuments());
        QCOMPARE(controller.windows().size(), 1u);
        QVERIFY(controller.windows().front()->close());
        testing::AppFixture::settle();
    }

    void aConnectionThatSendsAnythingElseIsDropped() {
        ui::InstanceChannel primary(ui::InstanceChannel::defaultSocketPath());
        QVERIFY(primary.becomePrimary());
        QSignalSpy requested(&primary, &ui::InstanceChannel::documentsRequested);
        QLocalSocket stranger;
        stranger.connectToServer(ui::InstanceChannel::defaultSocketPath());
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write("GET / HTTP/1.1\r\n\r\n");
        stranger.flush();
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(requested.count(), 0);

        // A well-formed message still gets through afterwards.
        QLocalSocket friendly;
        friendly.connectToServer(ui::InstanceChannel::defaultSocketPath());
        QVERIFY(friendly.waitForConnected(1000));
        const std::string message = InstanceMessage::encode({"/d/A.tallyfern"});
        friendly.write(message.data(), static_cast<qint64>(message.size()));
        QTRY_COMPARE(requested.count(), 1);
        QCOMPARE(requested.front().front().toStringList(), QStringList{QStringLiteral("/d/A.tallyfern")});
    }
};

TALLYFERN_WIDGET_TEST(InstanceChannelTest)
#include "InstanceChannelTest.moc"
