// SPDX-License-Identifier: GPL-3.0-or-later
// org.mpris.MediaPlayer2 of the program's MPRIS object: identity, desktop entry, Raise and
// Quit. Tested by tests/app/mpris/mpris_service_test.cpp.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

#include "app/mpris/mpris_service.h"

namespace tavimo {

class TMprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit TMprisRootAdaptor(TMprisService* service);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const;
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public slots:
  void Raise() { emit service_->RaiseRequested(); }
  void Quit() { emit service_->QuitRequested(); }

 private:
  TMprisService* service_;
};

}  // namespace tavimo
