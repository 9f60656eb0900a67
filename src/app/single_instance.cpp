// A lock file in the program folder says which copy runs there (Qt takes it over when its
// process has died); a local socket named after the folder carries the request to raise.
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tavimo {
namespace {

constexpr char kRaise[] = "raise\n";

QString ServerName(const std::string& program_folder) {
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(program_folder),
                                                   QCryptographicHash::Sha256);
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/tavimo-") + QString::fromLatin1(hash.toHex().left(16));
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
    // program runs and reports that when it saves them.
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

void TSingleInstance::AnswerLaterStart() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine())
        if (socket->readLine() == kRaise) emit RaiseRequested();
    });
  }
}

bool TSingleInstance::RaiseRunning(int timeout_ms) const {
  // The running copy may still be starting: it holds the lock before it listens.
  const QDeadlineTimer deadline(timeout_ms);
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(server_name_);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
      socket.write(kRaise);
      const bool sent = socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
      socket.disconnectFromServer();
      return sent;
    }
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
}

}  // namespace tavimo
