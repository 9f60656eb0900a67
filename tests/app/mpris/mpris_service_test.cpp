// The window's player on a private session bus, driven as a desktop applet drives it: its
// properties read back with gdbus, Play, Pause, Stop and Volume changing what plays (heard
// on a PulseAudio null sink, from a real icecast2 stream), and a new song a new track.
#include "app/mpris/mpris_service.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "directory/headline_builder.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"
#include "fixtures/session_bus.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;

constexpr int kBoundMs = 20000;
constexpr char kPath[] = "/org/mpris/MediaPlayer2";

// Every Metadata an applet is told of.
class MetadataWatcher : public QObject {
  Q_OBJECT

 public:
  QList<QVariantMap> seen;

 public slots:
  void Changed(const QDBusMessage& message) {
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (changed.contains("Metadata")) seen.append(qdbus_cast<QVariantMap>(changed["Metadata"]));
  }
};

// The servers and the bus, up before the window, which registers on the bus at creation.
struct MprisServers {
  MprisServers() { setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1); }
  fixtures::SessionBus bus;
  fixtures::TemporaryFolder folder;
  fixtures::IcecastServer icecast;
  fixtures::PulseServer pulse;
  HeadlineServer server;
};

TProgramOptions OptionsFor(const MprisServers& servers) {
  TProgramOptions options;
  options.Directory = servers.server.BaseUrl();
  options.ExecutableFolder = servers.folder.Path();
  return options;
}

class MprisServiceTest : public ::testing::Test,
                         protected MprisServers,
                         public testing::WindowFixture<> {
 protected:
  MprisServiceTest()
      : WindowFixture(OptionsFor(*this),
                      TAudioOutput{TAudioOutput::Kind::Pulse, pulse.Address(), fixtures::PulseServer::kSink}) {}

  std::string Station(const std::string& song) {
    return Headline({{"live", "127.0.0.1", std::to_string(icecast.Port()), fixtures::IcecastServer::kMp3Mount,
                      {{"TYPE", "audio/mpeg"}, {"SONG", song}}}});
  }
  void ShowAndWait() {
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() >= 1 && !session->ListThreadRunning(); },
                                kBoundMs));
  }
  void RefreshAndWait() {
    const int before = server.RequestCount();
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.RequestCount() > before && !session->ListThreadRunning(); }, kBoundMs));
  }
  QString BusName() { return form->findChild<TMprisService*>("Mpris")->BusName(); }

  // gdbus's answer, the window's events running meanwhile (it is the window that answers);
  // empty, and the test failed, when gdbus said nothing on standard output.
  QString Gdbus(const QStringList& arguments) {
    std::vector<std::string> argv{"gdbus", "call", "--session", "--dest", BusName().toStdString(),
                                  "--object-path", kPath};
    for (const QString& argument : arguments) argv.push_back(argument.toStdString());
    const std::string answer = folder.Path() + "/gdbus.out";
    fixtures::ChildProcess gdbus(argv, {answer, folder.Path() + "/gdbus.err", {}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gdbus.Alive(); }, kBoundMs));
    QFile out(QString::fromStdString(answer));
    out.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(out.readAll()).trimmed();
    EXPECT_FALSE(text.isEmpty()) << ReadFile(folder.Path() + "/gdbus.err");
    return text;
  }
  static std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
  }
  QString Get(const char* interface, const char* property) {
    return Gdbus({"--method", "org.freedesktop.DBus.Properties.Get", interface, property});
  }
  void Call(const char* method) {
    Gdbus({"--method", QStringLiteral("org.mpris.MediaPlayer2.Player.") + method});
  }
  // The number in gdbus's "(<0.5>,)".
  static double Number(QString answer) { return answer.remove("(<").remove(">,)").toDouble(); }
  bool Heard() { return fixtures::Rms(pulse.RecordMonitor(std::chrono::milliseconds(500))) > 300; }
};

TEST_F(MprisServiceTest, ThePropertiesReadBackOverTheBus) {
  ASSERT_EQ(BusName(), "org.mpris.MediaPlayer2.tavimo");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "Identity"), "(<'Tavimo'>,)");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "DesktopEntry"), "(<'org.tavimo.Tavimo'>,)");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "CanRaise"), "(<true>,)");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "(<'Stopped'>,)");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "CanPause"), "(<true>,)");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "CanSeek"), "(<false>,)");
  EXPECT_DOUBLE_EQ(Number(Get("org.mpris.MediaPlayer2.Player", "Volume")), 0.5);
}

TEST_F(MprisServiceTest, PlayPauseStopAndVolumeOverTheBusDriveThePlayer) {
  server.Serve(Station("first"));
  ShowAndWait();
  auto* list = Child<QTableView>("ListView1");
  list->selectRow(0);
  auto* play = Child<QToolButton>("ToolPlay");

  Call("Play");  // the selected station
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "(<'Playing'>,)");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(); }, kBoundMs));
  const TStreamHandle first = session->Player().PlayStream();

  Call("Pause");  // a live stream: disconnected, the place kept
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_FALSE(play->isChecked());
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "(<'Paused'>,)");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Heard(); }, kBoundMs));

  list->clearSelection();  // Play rejoins the paused station, selected or not
  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  EXPECT_NE(session->Player().PlayStream(), first);  // joined live again
  EXPECT_TRUE(play->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(); }, kBoundMs));

  Gdbus({"--method", "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player", "Volume",
         "<0.25>"});
  EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 25);
  Child<QSlider>("TrackBar1")->setValue(80);
  EXPECT_DOUBLE_EQ(Number(Get("org.mpris.MediaPlayer2.Player", "Volume")), 0.8);

  Call("Stop");
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_FALSE(play->isChecked());
  EXPECT_EQ(Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "(<'Stopped'>,)");
}

TEST_F(MprisServiceTest, RaiseOverTheBusBringsAMinimisedWindowBack) {
  ShowAndWait();
  form->setWindowState(form->windowState() | Qt::WindowMinimized);
  ASSERT_TRUE(form->isMinimized());
  Gdbus({"--method", "org.mpris.MediaPlayer2.Raise"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isMinimized() && form->isVisible(); }, kBoundMs));
}

TEST_F(MprisServiceTest, ANewSongIsANewTrack) {
  server.Serve(Station("first song"));
  ShowAndWait();
  Child<QTableView>("ListView1")->selectRow(0);
  // What an applet hears: PropertiesChanged of the player, on a connection of its own.
  QDBusConnection applet = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "applet");
  ASSERT_TRUE(applet.isConnected());
  MetadataWatcher watcher;
  const QList<QVariantMap>& metadata = watcher.seen;
  ASSERT_TRUE(applet.connect(BusName(), kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                             &watcher, SLOT(Changed(QDBusMessage))));

  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !metadata.isEmpty() && !metadata.last().isEmpty(); }, kBoundMs));
  const QVariantMap first = metadata.last();
  EXPECT_EQ(first["xesam:title"].toString(), "first song");
  EXPECT_EQ(first["xesam:artist"].toStringList(), QStringList{"live"});
  EXPECT_TRUE(first["xesam:url"].toString().endsWith(fixtures::IcecastServer::kMp3Mount));
  const QString first_track = qdbus_cast<QDBusObjectPath>(first["mpris:trackid"]).path();
  EXPECT_TRUE(first_track.startsWith("/org/tavimo/"));

  server.Serve(Station("second song"));
  RefreshAndWait();
  ASSERT_TRUE(QTest::qWaitFor([&] { return metadata.last()["xesam:title"].toString() == "second song"; },
                              kBoundMs));
  EXPECT_NE(qdbus_cast<QDBusObjectPath>(metadata.last()["mpris:trackid"]).path(), first_track);
  QDBusConnection::disconnectFromBus("applet");
}

}  // namespace
}  // namespace tavimo

#include "mpris_service_test.moc"
