// SPDX-License-Identifier: GPL-3.0-or-later
// A lock file in the program folder says which copy runs there (Qt takes it over when its
// process has died); a local socket named after the folder carries the request to raise and
// the running copy's answer that it did.
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace tavimo {
namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr int kRetryMs = 50;

QString ServerName(const std::string& program_folder) {
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(program_folder),
                                                   QCryptographicHash::Sha256);
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/tavimo-") + QString::fromLatin1(hash.toHex().left(16));
}

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
}

// Lets the event loop run for `ms` (a copy of this program in the same thread answers).
void Pause(int ms) {
  QEventLoop pause;
  QTimer::singleShot(ms, &pause, &QEventLoop::quit);
  pause.exec();
}

}  // namespace

TSingleInstance::TSingleInstance(const std::string& program_folder, QObject* parent)
    : QObject(parent),
      lock_(QString::fromStdString(program_folder) + QStringLiteral("tavimo.lock")),
      server_name_(ServerName(program_folder)) {
  lock_.setStaleLockTime(0);  // stale only when its process is gone
}

TSingleInstance::~TSingleInstance() {
  server_.reset();
  if (lock_.isLocked()) lock_.unlock();
}

bool TSingleInstance::Claim() {
  if (!lock_.tryLock(0)) {
    // A folder where no lock can be made (read-only) cannot hold the rules either; the
    // program runs and says so at its start.
    return lock_.error() != QLockFile::LockFailedError;
  }
  // The lock is ours, so a socket left under the name is a crashed copy's.
  QLocalServer::removeServer(server_name_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::AnswerLaterStart);
  server_->listen(server_name_);  // without it later starts still stop, unraised
  return true;
}

void TSingleInstance::StopAnswering() {
  // The sockets of starts being answered are the server's children and go with it: their
  // starts see the connection close unanswered.
  server_.reset();
}

void TSingleInstance::AnswerLaterStart() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine() != kRaise) continue;
        emit RaiseRequested();
        socket->write(kRaised);
      }
    });
  }
}

bool TSingleInstance::AskToRaise(int wait_ms) const {
  QLocalSocket socket;
  QEventLoop loop;
  bool raised = false;
  connect(&socket, &QLocalSocket::connected, &loop, [&socket] { socket.write(kRaise); });
  connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
    while (socket.canReadLine()) {
      if (socket.readLine() != kRaised) continue;
      raised = true;
      loop.quit();
    }
  });
  connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(wait_ms, &loop, &QEventLoop::quit);
  socket.connectToServer(server_name_);
  // No server under the name (none runs, or it is ending) fails at once.
  if (socket.state() == QLocalSocket::UnconnectedState) return false;
  loop.exec();
  return raised;
}

bool TSingleInstance::RaiseRunning(int timeout_ms) const {
  // The running copy may still be starting: it holds the lock before it listens.
  const QDeadlineTimer deadline(timeout_ms);
  while (true) {
    if (AskToRaise(Remaining(deadline))) return true;
    if (deadline.hasExpired()) return false;
    Pause(std::min(kRetryMs, Remaining(deadline)));
  }
}

TSingleInstance::Start TSingleInstance::ClaimOrRaise(int timeout_ms) {
  // A copy still starting answers soon; one that is ending has stopped answering and frees
  // the lock once its end is over.
  const QDeadlineTimer deadline(timeout_ms);
  while (true) {
    if (Claim()) return Start::Claimed;
    if (AskToRaise(Remaining(deadline))) return Start::Raised;
    if (deadline.hasExpired()) return Start::NoAnswer;
    Pause(std::min(kRetryMs, Remaining(deadline)));
  }
}

}  // namespace tavimo
