// SPDX-License-Identifier: GPL-3.0-or-later
// The player interface forwards to the service.
#include "app/mpris/mpris_player_adaptor.h"

namespace tavimo {

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

}  // namespace tavimo
