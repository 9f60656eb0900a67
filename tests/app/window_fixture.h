// A session and its main window for a test, built as the program builds them, and the
// window's controls found by their object names.
#pragma once

#include <QString>
#include <memory>

#include "app/form1.h"
#include "app/session.h"

namespace tavimo::testing {

// The window's player plays into nothing audible here.
inline const TAudioOutput kSilent{TAudioOutput::Kind::Null, {}, {}};

template <typename Form = TForm1>
struct WindowFixture {
  explicit WindowFixture(TProgramOptions options)
      : session(std::make_unique<TSession>(std::move(options), kSilent)),
        form(std::make_unique<Form>(*session)) {}

  // The window's control called `name`; null when there is none.
  template <typename T>
  T* Child(const char* name) const {
    return form->template findChild<T*>(QString::fromLatin1(name));
  }

  std::unique_ptr<TSession> session;
  std::unique_ptr<Form> form;
};

}  // namespace tavimo::testing
