// SPDX-License-Identifier: GPL-3.0-or-later
// The peer of bench/startup.sh's browser figures: one page in a bare Qt WebEngine view, the
// same engine headless Chromium is, without the rest of the program. Prints "ready" with an
// empty window shown, makes the view and loads the page given when a line comes on standard
// input, prints "loaded" when it has, and ends when standard input closes.
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineView>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/browser/web_engine_setup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_page_peer URL\n");
    return 2;
  }
  tavimo::PrepareWebEngine();
  QApplication application(argc, argv);
  QWidget window;
  window.resize(530, 200);  // about the pane's page
  window.show();
  std::unique_ptr<QWebEngineView> view;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QApplication::quit();
      return;
    }
    if (view) return;
    view = std::make_unique<QWebEngineView>(&window);
    view->resize(window.size());
    view->show();
    QObject::connect(view.get(), &QWebEngineView::loadFinished, [](bool ok) {
      std::printf("%s\n", ok ? "loaded" : "failed");
      std::fflush(stdout);
    });
    view->load(QUrl(QString::fromLocal8Bit(argv[1])));
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return QApplication::exec();
}
