// SPDX-License-Identifier: GPL-3.0-or-later
// org.mpris.MediaPlayer2.Player of the program's MPRIS object: status, metadata and volume
// of the in-program player, and its commands. A live stream has no length, position or
// seeking. Tested by tests/app/mpris/mpris_service_test.cpp.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

#include "app/mpris/mpris_service.h"

namespace tavimo {

class TMprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ No)
  Q_PROPERTY(bool CanGoPrevious READ No)
  Q_PROPERTY(bool CanPlay READ Yes)
  Q_PROPERTY(bool CanPause READ Yes)
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)

 public:
  explicit TMprisPlayerAdaptor(TMprisService* service);

  QString PlaybackStatus() const { return service_->PlaybackStatus(); }
  double Rate() const { return 1.0; }
  void SetRate(double) {}  // only 1.0 is offered
  QVariantMap Metadata() const { return service_->Metadata(); }
  double Volume() const { return service_->Volume(); }
  // A property's setter cannot answer with an error: a volume that is no number is ignored.
  void SetVolume(double volume) { service_->SetVolume(volume); }
  qlonglong Position() const { return 0; }
  bool Yes() const { return true; }
  bool No() const { return false; }

 public slots:
  void Play() { service_->Play(); }
  void Pause() { service_->Pause(); }
  void PlayPause() { service_->PlayPause(); }
  void Stop() { service_->Stop(); }
  void Next() {}
  void Previous() {}
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString&) {}

 signals:
  void Seeked(qlonglong position);

 private:
  TMprisService* service_;
};

}  // namespace tavimo
