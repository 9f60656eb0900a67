// SPDX-License-Identifier: GPL-3.0-or-later
// The names a screen reader finds in a window: every node of its accessibility tree, as
// Qt's bridge hands them to the accessibility bus. Used by the dialog tests.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tavimo::testing {

inline QStringList AccessibleNames(QWidget* window) {
  QStringList names;
  const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                                   int depth) {
    if (node == nullptr || depth > 30) return;
    names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(window), 0);
  return names;
}

}  // namespace tavimo::testing
