// SPDX-License-Identifier: GPL-3.0-or-later
// Records one URL with Tavimo's recorder into a folder until the server ends the stream:
// the Tavimo side of bench_recorder.sh (its peer is curl -o).
#include <cstdio>
#include <string>

#include "audio/stream_recorder.h"
#include "http/curl_global.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_record URL FOLDER\n");
    return 2;
  }
  tavimo::CurlGlobal curl;
  tavimo::TStreamRecorder recorder(argv[2]);
  tavimo::TLadioClass station;
  // The URL's parts as the headline gives them: http://SRV:PRT/MNT.
  const std::string url = argv[1];
  const std::size_t host = url.find("://") + 3;
  const std::size_t port = url.find(':', host);
  const std::size_t path = url.find('/', port);
  station.Fields = {"SRV=" + url.substr(host, port - host), "PRT=" + url.substr(port + 1, path - port - 1),
                    "MNT=" + url.substr(path), "TYPE=audio/mpeg", "NAM=bench"};
  const auto recording = recorder.StartRecording(station, argv[2]);
  // Ends when the body is complete; a day is only a bound.
  return tavimo::TDownloadThread::WaitForAllThreads(std::chrono::hours(24)) ? 0 : 1;
}
