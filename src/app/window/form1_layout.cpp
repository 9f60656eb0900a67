// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's components and their places: the left side (menu bar, station list, browser
// pane) and the detail panel with the tool bar and the volume slider, the status bar, the
// timers and the tray icon.
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window/form1.h"
#include "app/window/icons.h"
#include "app/program/program_font.h"
#include "stationlist/column.h"

namespace tavimo {
namespace {

constexpr int kClientWidth = 758;
constexpr int kClientHeight = 547;

QToolButton* MakeToolButton(QWidget* parent, const char* name, const char* caption,
                            ToolImage image, bool toggle) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromUtf8(caption));
  button->setIcon(ToolIcon(image));
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setFixedSize(32, 43);
  button->setCheckable(toggle);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);  // a tool bar's buttons take no focus otherwise
  return button;
}

QTimer* MakeTimer(QObject* parent, const char* name, int interval_ms) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(interval_ms);
  return timer;
}

TStationListView* MakeStationList(QWidget* parent) {
  auto* list = new TStationListView(parent);
  list->setObjectName(QStringLiteral("ListView1"));
  list->setAccessibleName(QStringLiteral("番組表"));
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(false);
  list->setWordWrap(false);
  list->setSortingEnabled(false);
  list->verticalHeader()->hide();
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->verticalHeader()->setDefaultSectionSize(18);
  list->horizontalHeader()->setSectionsClickable(true);
  list->horizontalHeader()->setSortIndicatorShown(true);  // the sort column and direction
  list->horizontalHeader()->setHighlightSections(false);
  list->horizontalHeader()->setStretchLastSection(false);
  list->horizontalHeader()->setSectionsMovable(true);  // the order is remembered
  // The selection stays visible while the list does not have the focus.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  list->setPalette(palette);
  return list;
}

}  // namespace

void TForm1::CreateComponents() {
  setWindowTitle(QStringLiteral("Tavimo"));
  setWindowIcon(ApplicationIcon());
  setFont(ProgramFont());

  Actions = std::make_unique<TMainActions>(this);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  setCentralWidget(Splitter1);

  Panel3 = new QWidget(Splitter1);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* left = new QVBoxLayout(Panel3);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  ActionMainMenuBar1 = Actions->BuildMenuBar(Panel3);
  left->addWidget(ActionMainMenuBar1);
  Splitter3 = new QSplitter(Qt::Vertical, Panel3);
  Splitter3->setObjectName(QStringLiteral("Splitter3"));
  Splitter3->setHandleWidth(3);
  Splitter3->setChildrenCollapsible(false);
  left->addWidget(Splitter3, 1);

  ListView1 = MakeStationList(Splitter3);
  ListModel1 = new TStationListModel(table_, ListView1);
  ListDelegate = new TStationDelegate(ListView1);
  ListView1->setModel(ListModel1);
  ListView1->setItemDelegate(ListDelegate);
  // Wide enough for the header's caption in the program's font.
  for (int column = 0; column < kColumnCount; ++column)
    ListView1->setColumnWidth(column, std::max(ColumnInfo(static_cast<Column>(column)).Width,
                                               ListView1->horizontalHeader()->sectionSizeHint(column)));
  Panel4 = new TBrowserPane(Splitter3);
  Splitter3->setStretchFactor(0, 1);
  Splitter3->setStretchFactor(1, 0);

  Panel1 = new TDetailPanel(Splitter1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);

  ToolBar1 = new QToolBar(Panel1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(45);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolWMPPlay = MakeToolButton(ToolBar1, "ToolWMPPlay", "WMP", ToolImage::MediaPlayer, false);
  ToolPlay = MakeToolButton(ToolBar1, "ToolPlay", "再生", ToolImage::Play, true);
  XYGraph1 = new TXYGraph(
      [&player = session_.Player()](std::span<float, kFftBins> magnitudes) {
        return player.GetFFT(magnitudes);
      },
      ToolBar1);
  XYGraph1->setObjectName(QStringLiteral("XYGraph1"));
  auto* separator = new QWidget(ToolBar1);
  separator->setFixedSize(8, 43);
  ToolRecord = MakeToolButton(ToolBar1, "ToolRecord", "録音", ToolImage::Record, true);
  ToolBar1->addWidget(ToolWMPPlay);
  ToolBar1->addWidget(ToolPlay);
  ToolBar1->addWidget(XYGraph1);
  ToolBar1->addWidget(separator);
  ToolBar1->addWidget(ToolRecord);
  Panel1->AddBelow(ToolBar1);

  TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setAccessibleName(QStringLiteral("音量"));
  TrackBar1->setFixedHeight(23);
  TrackBar1->setRange(0, 100);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(50);
  Panel1->AddBelow(TrackBar1);

  StatusBar2 = new TStatusBar(this);
  setStatusBar(StatusBar2);

  Timer1 = MakeTimer(this, "Timer1", 30000);
  Timer2 = MakeTimer(this, "Timer2", 30000);
  Timer3 = XYGraph1->Timer3();
  Timer4 = MakeTimer(this, "Timer4", 1000);

  TrayIcon1 = new QSystemTrayIcon(ApplicationIcon(), this);
  TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
  TrayIcon1->setToolTip(QStringLiteral("Tavimo"));
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
  TrayPlay = TrayMenu->addAction(QStringLiteral("再生"));
  TrayPlay->setObjectName(QStringLiteral("TrayPlay"));
  TrayWindow = TrayMenu->addAction(QStringLiteral("隠す"));
  TrayWindow->setObjectName(QStringLiteral("TrayWindow"));
  TrayMenu->addSeparator();
  TrayMenu->addAction(Actions->ActionExit);
  TrayIcon1->setContextMenu(TrayMenu);

  // Tab goes from the list to the field list, the buttons, the slider and the browser pane's
  // address box; the boxes above the field list hold its values again and take the focus by
  // the mouse only.
  for (QPlainTextEdit* memo : {Panel1->Memo1, Panel1->Memo2, Panel1->Memo3, Panel1->Memo4})
    memo->setFocusPolicy(Qt::ClickFocus);
  const QList<QWidget*> chain{ListView1,  Panel1->ListView2, ToolWMPPlay, ToolPlay,
                              ToolRecord, TrackBar1,         Panel4->AddressBox()};
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  ToolPlay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  ToolRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  ListView1->setFocus();

  move(334, 92);
  resize(kClientWidth, kClientHeight);
  const int handle = Splitter1->handleWidth();
  Splitter1->setSizes({kClientWidth - TDetailPanel::kWidth - handle, TDetailPanel::kWidth});
  Splitter3->setSizes({kClientHeight - 23 - 19 - 3 - TBrowserPane::kHeight, TBrowserPane::kHeight});
}

}  // namespace tavimo
