// SPDX-License-Identifier: GPL-3.0-or-later
// The player side of bench_player.sh:
//   bench_play play URL SECONDS the engine alone plays URL into $PULSE_SERVER's null sink;
//                               prints "play T", T the monotonic time of the play call
//   bench_play gui URL SECONDS  the player and the spectrum graph at 500 ms, offscreen
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "audio/qt/xy_graph.h"
#include "audio/qt/stream_player.h"
#include "fixtures/pulse_server.h"

namespace {

tavimo::TAudioOutput PulseOutput() {
  const char* server = std::getenv("PULSE_SERVER");
  return {tavimo::TAudioOutput::Kind::Pulse, server != nullptr ? server : "",
          tavimo::fixtures::PulseServer::kSink};
}

int Play(const std::string& url, int seconds) {
  tavimo::TAudioEngine engine(PulseOutput());
  engine.SetVolume(50);
  // The press of play, on the clock the measuring script reads (CLOCK_MONOTONIC). The
  // program's first press opens the output, and so GStreamer starts after it.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("play %.6f\n", static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9);
  std::fflush(stdout);
  engine.Init();
  std::promise<bool> ready;
  const tavimo::TStreamHandle handle = engine.StreamCreateURL(
      url, [&ready](tavimo::TStreamHandle, tavimo::TStreamEvent event, const std::string&) {
        // The open's outcome once; later reports (a refill, the end) are not awaited.
        if (event == tavimo::TStreamEvent::Ready || event == tavimo::TStreamEvent::Failed) {
          ready.set_value(event == tavimo::TStreamEvent::Ready);
        }
      });
  if (handle == 0 || !ready.get_future().get() || !engine.ChannelPlay(handle)) return 1;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the length of the run
  engine.Stop();
  engine.StreamFree(handle);
  return 0;
}

int Gui(int argc, char** argv, const std::string& url, int seconds) {
  QApplication application(argc, argv);
  tavimo::TStreamPlayer player(PulseOutput());
  tavimo::TXYGraph graph([&](std::span<float, tavimo::kFftBins> magnitudes) {
    return player.GetFFT(magnitudes);
  });
  // As in the window: the graph ticks while sound plays.
  QObject::connect(&player, &tavimo::TStreamPlayer::StateChanged, &graph,
                   [&graph](tavimo::TPlayState state) { graph.SetSounding(state == tavimo::TPlayState::Playing); });
  graph.show();
  tavimo::TLadioClass station;
  const std::size_t host = url.find("://") + 3;
  const std::size_t port = url.find(':', host);
  const std::size_t path = url.find('/', port);
  station.Fields = {"SRV=" + url.substr(host, port - host), "PRT=" + url.substr(port + 1, path - port - 1),
                    "MNT=" + url.substr(path), "TYPE=audio/mpeg"};
  player.Play(tavimo::TPlayerStation::Of(station, "key"));
  QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "play" || mode == "gui") && argc == 4) {
    const int seconds = std::atoi(argv[3]);
    return mode == "play" ? Play(argv[2], seconds) : Gui(argc, argv, argv[2], seconds);
  }
  std::fprintf(stderr, "usage: bench_play serve | play URL SECONDS | gui URL SECONDS\n");
  return 2;
}
