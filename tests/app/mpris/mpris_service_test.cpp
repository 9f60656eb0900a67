// SPDX-License-Identifier: GPL-3.0-or-later
// The session's player on a private session bus, driven as a desktop applet drives it: its
// properties read back with gdbus, Play, Pause, Stop and Volume changing what plays (heard
// on a PulseAudio null sink, from a real icecast2 stream), "Playing" only while sound plays,
// a paused station that left the headline playing again, a volume that is not a number
// refused, and a new song a new track.
#include "app/mpris/mpris_service.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusObjectPath>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "directory/headline_builder.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"
#include "fixtures/session_bus.h"
#include "fixtures/silent_server.h"
#include "stationlist/station_list_model.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;
using testing::Named;

constexpr int kBoundMs = 20000;
constexpr char kPath[] = "/org/mpris/MediaPlayer2";

// Every Metadata and PlaybackStatus an applet is told of.
class MetadataWatcher : public QObject {
  Q_OBJECT

 public:
  QList<QVariantMap> seen;
  QStringList statuses;

 public slots:
  void Changed(const QDBusMessage& message) {
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (changed.contains("Metadata")) seen.append(qdbus_cast<QVariantMap>(changed["Metadata"]));
    if (changed.contains("PlaybackStatus")) statuses.append(changed["PlaybackStatus"].toString());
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
  options.PortableFolder = servers.folder.Path();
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
  QString BusName() { return session->Mpris().BusName(); }
  // An applet's own connection, told of every change of the player's properties.
  QDBusConnection Applet(MetadataWatcher& watcher) {
    QDBusConnection applet = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "applet");
    EXPECT_TRUE(applet.isConnected());
    EXPECT_TRUE(applet.connect(BusName(), kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                               &watcher, SLOT(Changed(QDBusMessage))));
    return applet;
  }
  int RowNamed(const char* name) {
    std::lock_guard lock(session->Table().Mutex());
    for (int row = 0; row < session->Table().Count(); ++row)
      if (session->Table().Record(row).FieldValue("NAM") == name) return row;
    return -1;
  }
  QString Status() { return Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"); }
  bool Marked(int row) {
    return form->ListModel().data(form->ListModel().index(row, 0), TStationListModel::PlayingRole).toBool();
  }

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
  EXPECT_EQ(session->Player().State(), TPlayState::Paused);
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

// Opening and waiting for data are not "Playing": the status says "Paused" then, the window's
// row has no mark and 再生 says what it waits for; "Playing" comes only once sound plays. A
// Pause while the stream still opens keeps that station.
TEST_F(MprisServiceTest, TheStatusSaysPlayingOnlyWhileSoundPlays) {
  SilentServer silent(std::chrono::seconds(60));  // accepts, then sends nothing
  fixtures::BurstyStreamServer stream({std::chrono::milliseconds(0), std::chrono::milliseconds(0), 16,
                                       fixtures::BurstyStreamServer::kBytesPerSecond});
  server.Serve(Headline({{"silent", "127.0.0.1", std::to_string(silent.Port()), "/live", {{"TYPE", "audio/mpeg"}}},
                         {"bursty", "127.0.0.1", std::to_string(stream.Port()), fixtures::BurstyStreamServer::kMount,
                          {{"TYPE", "audio/mpeg"}}}}));
  ShowAndWait();
  MetadataWatcher watcher;
  QStringList& statuses = watcher.statuses;
  QDBusConnection applet = Applet(watcher);
  auto* list = Child<QTableView>("ListView1");
  auto* play = Child<QToolButton>("ToolPlay");
  const int silent_row = RowNamed("silent");
  const int bursty_row = RowNamed("bursty");
  list->selectRow(silent_row);
  const std::string silent_key = form->SelectedKey();

  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Accepted() == 1; }, kBoundMs));
  EXPECT_EQ(session->Player().State(), TPlayState::Connecting);
  EXPECT_EQ(Status(), "(<'Paused'>,)");
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(play->accessibleDescription(), QStringLiteral("接続中…"));
  EXPECT_FALSE(Marked(silent_row));

  Call("Pause");  // while it opens: the station is kept
  EXPECT_EQ(session->Player().State(), TPlayState::Paused);
  EXPECT_EQ(session->Player().Station().Key, silent_key);
  EXPECT_TRUE(Gdbus({"--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player",
                     "Metadata"}).contains("'silent'"));
  EXPECT_FALSE(play->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return silent.ClosedByClient() == 1; }, kBoundMs));
  Call("Stop");
  EXPECT_EQ(Status(), "(<'Stopped'>,)");

  list->selectRow(bursty_row);
  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  EXPECT_EQ(Status(), "(<'Playing'>,)");
  EXPECT_TRUE(Marked(bursty_row));
  stream.Stall();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Waiting; }, kBoundMs));
  EXPECT_EQ(Status(), "(<'Paused'>,)");
  EXPECT_TRUE(play->isChecked());  // releasing it stops the stream
  EXPECT_EQ(play->accessibleDescription(), QStringLiteral("受信待ち…"));
  EXPECT_FALSE(Marked(bursty_row));
  stream.Resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  EXPECT_TRUE(Marked(bursty_row));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() >= 6; }, kBoundMs));
  EXPECT_EQ(statuses, (QStringList{"Paused", "Stopped", "Paused", "Playing", "Paused", "Playing"}));
  QDBusConnection::disconnectFromBus("applet");
}

// Pause keeps what Play needs: a station that left the headline meanwhile plays again, under
// its name.
TEST_F(MprisServiceTest, PauseAndPlayOfAStationThatLeftTheHeadlinePlaysAgain) {
  server.Serve(Headline({{"live", "127.0.0.1", std::to_string(icecast.Port()), fixtures::IcecastServer::kMp3Mount,
                          {{"TYPE", "audio/mpeg"}, {"SONG", "a song"}}},
                         Named("other")}));
  ShowAndWait();
  Child<QTableView>("ListView1")->selectRow(RowNamed("live"));
  ASSERT_EQ(form->SelectedStation()->FieldValue("NAM"), "live");
  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  Call("Pause");
  ASSERT_EQ(session->Player().State(), TPlayState::Paused);

  server.Serve(Headline({Named("other")}));
  RefreshAndWait();
  ASSERT_EQ(session->Table().Count(), 1);
  const QString metadata =
      Gdbus({"--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "Metadata"});
  EXPECT_TRUE(metadata.contains("'a song'")) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains("'live'")) << metadata.toStdString();

  Call("Play");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() != TPlayState::Connecting; }, kBoundMs));
  EXPECT_EQ(session->Player().State(), TPlayState::Playing);
  EXPECT_EQ(Status(), "(<'Playing'>,)");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(); }, kBoundMs));
  EXPECT_TRUE(Child<QToolButton>("ToolPlay")->isChecked());
  EXPECT_EQ(Child<TStatusBar>("StatusBar2")->Panel(5)->text(), QString());
}

// Set of Volume as an applet sends it: a value that is no number changes nothing (it is not
// taken as 0), one out of 0-1 is cut to it.
TEST_F(MprisServiceTest, AVolumeThatIsNotANumberIsRefused) {
  ShowAndWait();
  MetadataWatcher watcher;
  QDBusConnection applet = Applet(watcher);
  const auto set = [&](double volume) {
    QDBusMessage call = QDBusMessage::createMethodCall(BusName(), kPath, "org.freedesktop.DBus.Properties", "Set");
    call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
         << QVariant::fromValue(QDBusVariant(volume));
    QDBusPendingCall pending = applet.asyncCall(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kBoundMs));
  };
  auto* slider = Child<QSlider>("TrackBar1");
  struct Case {
    double volume;
    int taken;
  };
  const Case cases[] = {{0.3, 30},       {std::nan(""), 30}, {INFINITY, 30},
                        {-INFINITY, 30}, {1.7, 100},         {-0.2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    set(c.volume);
    EXPECT_EQ(slider->value(), c.taken);
    EXPECT_EQ(session->Player().Volume(), c.taken);
    EXPECT_DOUBLE_EQ(Number(Get("org.mpris.MediaPlayer2.Player", "Volume")), c.taken / 100.0);
  }
  QDBusConnection::disconnectFromBus("applet");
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
  MetadataWatcher watcher;
  const QList<QVariantMap>& metadata = watcher.seen;
  QDBusConnection applet = Applet(watcher);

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
