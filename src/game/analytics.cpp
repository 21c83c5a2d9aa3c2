// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/analytics.h"

#include <string>

#include "game/analytics_client.h"
#include "util/kel_log.h"

void Analytics::Init(engine::Component* host) {
  dependency_status.store(STATUS_PENDING);
  AnalyticsClient::instance().checkAndFixDependenciesAsync(&Analytics::onDependenciesChecked, host);
}

void Analytics::setup() { AnalyticsClient::instance().setAnalyticsCollectionEnabled(true); }

void Analytics::onDependenciesChecked(int status) {
  dependency_status.store(status);
  if (status == AnalyticsClient::AVAILABLE) {
    setup();
  } else {
    KelLog::Error(
        "The on-device analytics client has a dependency issue:" + AnalyticsClient::statusName(status) + ":");
  }
}
