// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialog's layout and its send.
#include "app/about/send_msg_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <exception>

#include "app/about/message_request.h"
#include "app/about/unsendable_characters.h"
#include "app/program/program_font.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

constexpr int kClientWidth = 394;
constexpr int kClientHeight = 249;

QString FailureText(const std::string& reason) {
  return QStringLiteral("メッセージを送れませんでした: ") + QString::fromUtf8(reason);
}

}  // namespace

TSendMsgDlg::TSendMsgDlg(TMessageSettings settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(std::move(settings)),
      client_(MessageHttpSettings()) {
  CreateControls();
  connect(BitBtn1, &QPushButton::clicked, this, &TSendMsgDlg::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TSendMsgDlg::BitBtn2Click);
}

TSendMsgDlg::~TSendMsgDlg() {
  cancelled_.store(true);
  if (worker_.joinable()) worker_.join();
}

void TSendMsgDlg::CreateControls() {
  setObjectName(QStringLiteral("SendMsgDlg"));
  setWindowTitle(QStringLiteral("一言メッセージ"));
  setModal(true);  // for the whole application, as shown by the main window
  setFont(ProgramFont());
  setFixedSize(kClientWidth, kClientHeight);

  auto* shape = new QWidget(this);
  shape->setObjectName(QStringLiteral("Shape1"));
  shape->setGeometry(0, 0, kClientWidth, 73);
  shape->setAutoFillBackground(true);
  QPalette white = shape->palette();
  white.setColor(QPalette::Window, Qt::white);
  shape->setPalette(white);

  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, 73, kClientWidth, 2);  // the line at the top of its 8 pixels

  auto* title = new QLabel(QStringLiteral("一言メッセージ"), this);
  title->setObjectName(QStringLiteral("Label1"));
  QFont title_font = UiFont(19);
  title_font.setBold(true);
  title->setFont(title_font);
  title->move(16, 16);
  title->adjustSize();

  auto* note = new QLabel(
      QStringLiteral("作者へメッセージを送ることができます。お気軽にご利用ください。"), this);
  note->setObjectName(QStringLiteral("Label2"));
  note->move(32, 48);
  note->adjustSize();

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(QStringLiteral("メッセージ"));
  Memo1->setGeometry(8, 80, 377, 129);
  Memo1->setTabChangesFocus(true);  // Tab goes on to 送る, as in any dialog

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                            QStringLiteral("送る"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(104, 216, 81, 25);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                            QStringLiteral("閉じる"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(191, 216, 81, 25);
  // Enter in the memo starts a new line; it never sends.
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);

  setTabOrder(Memo1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
}

void TSendMsgDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* desktop = screen())
    move(desktop->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  Memo1->setFocus();
}

std::string TSendMsgDlg::MemoText() const {
  QString text = Memo1->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return Utf16ToCp932(text.toStdU16String());
}

void TSendMsgDlg::BitBtn1Click() {
  if (Sending()) return;
  if (settings_.Endpoint.empty()) {
    // Said here, where 送る was pressed, and in the main window's panel 5.
    auto* nowhere = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("送り先がありません"),
        QStringLiteral("送り先が設定されていないため、送れません。\nSettings.ini の [Message] に "
                       "Endpoint=送り先のアドレス を書き、起動し直してください。"),
        QMessageBox::Ok, this);
    nowhere->setObjectName(QStringLiteral("NoEndpointMessageBox"));
    nowhere->setAttribute(Qt::WA_DeleteOnClose);
    nowhere->setWindowModality(Qt::WindowModal);
    nowhere->show();
    emit Failed(FailureText("送り先が設定されていません (Settings.ini の [Message] Endpoint)"));
    return;
  }
  // Sent as they are, these would arrive as "?": the user decides what to write instead.
  if (const QStringList unsendable = UnsendableCharacters(Memo1->toPlainText()); !unsendable.isEmpty()) {
    auto* refused = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("送れない文字"),
        QStringLiteral("次の文字は送れません（送信に使う CP932 にない文字です）。消すか置き換えてから送ってください。\n") +
            unsendable.join(QLatin1Char(' ')),
        QMessageBox::Ok, this);
    refused->setObjectName(QStringLiteral("UnsendableMessageBox"));
    refused->setAttribute(Qt::WA_DeleteOnClose);
    refused->setWindowModality(Qt::WindowModal);
    refused->show();
    return;
  }
  BitBtn1->setEnabled(false);
  worker_ = std::thread([this, url = MessageUrl(settings_, MemoText())] {
    std::optional<std::string> failure;
    try {
      // The dialog goes when a send is cancelled.
      if (!SendMessageRequest(client_, url, [this] { return cancelled_.load(); })) return;
    } catch (const std::exception& error) {  // HttpError, or whatever else ended the send
      failure = error.what();
    }
    QMetaObject::invokeMethod(this, [this, failure] { SendEnded(failure); }, Qt::QueuedConnection);
  });
}

void TSendMsgDlg::SendEnded(const std::optional<std::string>& failure) {
  worker_.join();  // it has nothing left to do
  BitBtn1->setEnabled(true);
  if (failure) {
    emit Failed(FailureText(*failure));
    return;
  }
  // Modal, but without a nested loop: the program may still end while the box is open (a
  // box of no parent would keep it from ending at all).
  auto* sent = new QMessageBox(QMessageBox::Information, QStringLiteral("送達"),
                               QStringLiteral("送信が完了しました。"), QMessageBox::Ok, this);
  sent->setObjectName(QStringLiteral("SentMessageBox"));
  sent->setAttribute(Qt::WA_DeleteOnClose);
  sent->setWindowModality(Qt::ApplicationModal);
  connect(sent, &QMessageBox::finished, this, &QDialog::accept);
  sent->show();
}

void TSendMsgDlg::BitBtn2Click() { reject(); }

}  // namespace tavimo
