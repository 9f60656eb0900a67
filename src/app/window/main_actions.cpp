// SPDX-License-Identifier: GPL-3.0-or-later
// The commands and their menus.
// Before any Qt header: GIO's headers use the word Qt defines as "signals".
#include <gio/gio.h>

#include "app/window/main_actions.h"
#include "app/window/icons.h"

namespace tavimo {
namespace {

QAction* MakeAction(QWidget* owner, const char* name, const char* caption, int image) {
  auto* action = new QAction(MenuIcon(image), QString::fromUtf8(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setIconVisibleInMenu(image >= 0);
  return action;
}

}  // namespace

TMainActions::TMainActions(QWidget* owner)
    : ActionExit(MakeAction(owner, "ActionExit", "終了(&X)", 0)),
      ActionSearch(MakeAction(owner, "ActionSearch", "検索(&S)...", 3)),
      ActionSelectedCopy(MakeAction(owner, "ActionSelectedCopy", "選択ラジオの情報をコピー(&C)...", 4)),
      ActionSelectedSuperCopy(
          MakeAction(owner, "ActionSelectedSuperCopy", "選択ラジオの情報をすべてコピー(&E)", 5)),
      ActionEvent(MakeAction(owner, "ActionEvent", "イベント設定(&E)...", 1)),
      ActionRefresh(MakeAction(owner, "ActionRefresh", "番組表を更新(&R)", 2)),
      ActionSendMail(MakeAction(owner, "ActionSendMail", "一言メッセージ(&M)...", 6)),
      ActionBrowserONOFF(MakeAction(owner, "ActionBrowserONOFF", "ブラウザのON/OFF(&B)", -1)),
      ActionGotoNetradi(MakeAction(owner, "ActionGotoNetradi", "ねとらじトップへ(&L)...", -1)),
      ActionViewSource(MakeAction(owner, "ActionViewSource", "ヘッドラインのソースを見る(&V)...", -1)),
      ActionGotoHomepage(MakeAction(owner, "ActionGotoHomepage", "作者サイトへ(&A)...", -1)),
      ActionVersion(MakeAction(owner, "ActionVersion", "バージョン情報(&I)...", -1)),
      ActionHistory(MakeAction(owner, "ActionHistory", "放送履歴(&H)...", -1)),
      ActionRecordings(MakeAction(owner, "ActionRecordings", "録音一覧(&W)...", -1)) {
  // The keys users of other players expect; the menus show them.
  ActionSearch->setShortcut(QKeySequence::Find);
  ActionRefresh->setShortcut(QKeySequence(Qt::Key_F5));
}

QString MediaPlayerHandOffHint() {
  GAppInfo* player = g_app_info_get_default_for_type("audio/x-mpegurl", FALSE);
  if (player == nullptr)
    return QStringLiteral("プレイリスト (audio/x-mpegurl) を開くアプリケーションが決まっていません");
  const QString name = QString::fromUtf8(g_app_info_get_display_name(player));
  g_object_unref(player);
  return QStringLiteral("選んだ局を %1 で再生します").arg(name);
}

QMenuBar* TMainActions::BuildMenuBar(QWidget* parent) const {
  auto* bar = new QMenuBar(parent);
  bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  bar->setNativeMenuBar(false);
  bar->setFixedHeight(23);
  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(ActionExit);
  QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
  edit->addActions({ActionSearch, ActionSelectedCopy, ActionSelectedSuperCopy});
  QMenu* tools = bar->addMenu(QStringLiteral("ツール(&T)"));
  tools->addActions({ActionEvent, ActionRefresh, ActionSendMail, ActionBrowserONOFF});
  tools->addSeparator();
  tools->addActions({ActionHistory, ActionRecordings});
  QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->addActions({ActionGotoNetradi, ActionViewSource, ActionGotoHomepage, ActionVersion});
  return bar;
}

}  // namespace tavimo
