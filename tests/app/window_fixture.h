// SPDX-License-Identifier: GPL-3.0-or-later
// A session and its main window for a test, built as the program builds them, the window's
// controls found by their object names, and a window that tells when a merge waits for it.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/window/form1.h"
#include "app/session.h"

namespace tavimo::testing {

// The window's player plays into nothing audible here.
inline const TAudioOutput kSilent{TAudioOutput::Kind::Null, {}, {}};

template <typename Form = TForm1>
struct WindowFixture {
  explicit WindowFixture(TProgramOptions options, TAudioOutput output = kSilent)
      : session(std::make_unique<TSession>(std::move(options), std::move(output))),
        form(std::make_unique<Form>(*session)) {}

  // The window's control called `name`; null when there is none.
  template <typename T>
  T* Child(const char* name) const {
    return form->template findChild<T*>(QString::fromLatin1(name));
  }

  std::unique_ptr<TSession> session;
  std::unique_ptr<Form> form;
};

// Notes when the merge first waits for a step on the user-interface thread.
class StepObservingForm1 : public TForm1 {
 public:
  using TForm1::TForm1;
  void Synchronize(const std::function<void()>& step) override {
    step_queued.store(true);
    TForm1::Synchronize(step);
  }
  std::atomic<bool> step_queued{false};
};

// Waits, handling no events, until the merge of `observed` waits for its first step; false
// when it does not within 20 s.
inline bool WaitForFirstStep(const StepObservingForm1& observed) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!observed.step_queued.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return observed.step_queued.load();
}

}  // namespace tavimo::testing
