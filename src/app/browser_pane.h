// Panel4, the browser pane's place below the station list: an empty pane that remembers the
// page it was asked to show. Tested by tests/app/form1_test.cpp.
#pragma once

#include <QString>
#include <QWidget>

namespace tavimo {

class TBrowserPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 275;

  explicit TBrowserPane(QWidget* parent = nullptr);

  void Navigate(const QString& url);
  const QString& LastNavigation() const { return last_navigation_; }

 private:
  QString last_navigation_;
};

}  // namespace tavimo
