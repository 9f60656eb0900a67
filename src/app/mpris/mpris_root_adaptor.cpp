// SPDX-License-Identifier: GPL-3.0-or-later
// The root interface's fixed answers.
#include "app/mpris/mpris_root_adaptor.h"

#include "app/program/program_folders.h"

namespace tavimo {

TMprisRootAdaptor::TMprisRootAdaptor(TMprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString TMprisRootAdaptor::Identity() const { return QStringLiteral("Tavimo"); }
QString TMprisRootAdaptor::DesktopEntry() const { return QString::fromLatin1(kApplicationId); }

}  // namespace tavimo
