/*
 * Keeps a pointer to the one recorder that is alive and appends navigations to it; with none
 * alive, the record is dropped.
 */
#include "platform/content/navigation_recorder.h"

#include "platform/base/logging.h"

namespace content {
namespace {

ScopedNavigationRecorderForTesting* g_recorder = nullptr;

}  // namespace

void RecordNavigation(const RecordedNavigation& navigation) {
  if (g_recorder)
    g_recorder->navigations_.push_back(navigation);
}

ScopedNavigationRecorderForTesting::ScopedNavigationRecorderForTesting() {
  if (g_recorder)
    LOG(FATAL) << "a navigation recorder is already alive";
  g_recorder = this;
}

ScopedNavigationRecorderForTesting::~ScopedNavigationRecorderForTesting() {
  // Lets a later recorder be created and keeps RecordNavigation from writing to a destroyed one.
  g_recorder = nullptr;
}

}  // namespace content
