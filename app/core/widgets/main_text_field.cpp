/*
 * Builds a one-line form field from an outlined frame, a line edit and an error label. The frame
 * draws through a callback that reads the error flag, focus and enabled state at paint time, so a
 * change must be followed by a repaint: showError asks for it on errors, the event filter on
 * focus. Typing can trigger validation, whose result reaches both label and outline through
 * showError.
 */
#include "main_text_field.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The box around the text: fill and outline, painted by its field.
class FieldFrame : public QWidget {
 public:
  using QWidget::QWidget;
  // Lets the owning field draw with its own state; while it is empty, nothing is painted.
  std::function<void(QPainter&, const QRectF&)> paintFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (paintFrame) paintFrame(painter, QRectF(rect()));
  }
};

}  // namespace

MainTextField::MainTextField(Options options, QWidget* parent)
    : FormField(parent), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* frame = new FieldFrame;
  frame_ = frame;
  frame->setObjectName(QStringLiteral("fieldFrame"));
  // Runs on paint events, by which time the constructor has set edit_, which is used here
  // unchecked.
  frame->paintFrame = [this](QPainter& painter, const QRectF& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = framework::ScreenScaler::scaledRadius(12);
    QColor border = QColor(0, 0, 0, 51);  // enabled: black at 20 %
    double borderWidth = 1.2;
    // The order sets the priority: an error beats focus, and focus beats the disabled look, so a
    // focused field with an error is red.
    if (hasError_) {
      border = Qt::red;
      borderWidth = 1.6;
    } else if (edit_->hasFocus()) {
      border = Qt::white;
    } else if (!isEnabled()) {
      border = QColor(128, 128, 128, 153);  // grey at 60 %
    }
    // A stroke lies half on each side of its path. With a width of 1.6 the path moves 0.8 inwards,
    // so the outer half is not cut off at the widget's edge.
    const QRectF box = rect.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2,
                                     -borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (options_.filled) painter.fillPath(path, options_.fillColor);
    painter.setPen(QPen(border, borderWidth));
    painter.drawPath(path);
  };
  auto* row = new QHBoxLayout(frame);
  const QMargins& p = options_.contentPadding;
  row->setContentsMargins(p.left(), p.top(), p.right(), p.bottom());
  row->setSpacing(6);

  if (options_.prefix) row->addWidget(options_.prefix);
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("lineEdit"));
  edit_->setFrame(false);
  edit_->setPlaceholderText(options_.hintText);
  // The outline already shows focus, so the native macOS ring is turned off.
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  edit_->setStyleSheet(QStringLiteral("background: transparent;"));
  framework::bind(edit_, [this] {
    QFont font = edit_->font();
    // Qt rejects pixel sizes of 0 or less, so a very small scale still yields 1.
    font.setPixelSize(std::max(1, qRound(framework::ScreenScaler::scaledFont(16))));
    edit_->setFont(font);
  });
  edit_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
  if (options_.obscureText) edit_->setEchoMode(QLineEdit::Password);
  // Formatters add up on the same line edit. The digit pattern also accepts empty text, so the
  // field can be cleared, and a maxLength of -1 leaves Qt's own limit in place.
  for (const InputFormatter& formatter : options_.inputFormatters) {
    if (formatter.digitsOnly)
      edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_));
    if (formatter.maxLength >= 0) edit_->setMaxLength(formatter.maxLength);
  }
  if (options_.controller) options_.controller->attach(edit_);
  // Focus events go to the line edit, not to this field, so they have to be watched from outside.
  edit_->installEventFilter(this);
  row->addWidget(edit_, 1);
  if (options_.suffixIcon) row->addWidget(options_.suffixIcon);
  column->addWidget(frame);
  // Tab walks the field in reading order: the prefix (a button, such as the country code), the
  // text, then the suffix (a button, such as the password's eye).
  if (options_.prefix && options_.prefix->focusPolicy() != Qt::NoFocus)
    QWidget::setTabOrder(options_.prefix, edit_);
  if (options_.suffixIcon && options_.suffixIcon->focusPolicy() != Qt::NoFocus)
    QWidget::setTabOrder(edit_, options_.suffixIcon);

  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("errorText"));
  error_->setWordWrap(true);
  QPalette palette = error_->palette();
  palette.setColor(QPalette::WindowText, QColor(0xD3, 0x2F, 0x2F));
  error_->setPalette(palette);
  const QFontMetrics metrics(error_->font());
  error_->setMaximumHeight(metrics.lineSpacing() * 4);
  // A hidden label takes no room in the column until there is an error.
  error_->hide();
  column->addWidget(error_);

  // textEdited fires for user edits but not for setText, so text set by code neither validates nor
  // calls onChanged. Validation comes first, so onChanged already sees the new error state.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (options_.autovalidateMode == AutovalidateMode::OnUserInteraction) validate();
    if (options_.onChanged) options_.onChanged(text);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (options_.textInputAction == TextInputAction::Done) edit_->clearFocus();
  });
}

bool MainTextField::validate() {
  // Without a validator the field counts as valid, and an error shown earlier is cleared.
  const std::optional<QString> error =
      options_.validator ? options_.validator(edit_->text()) : std::nullopt;
  showError(error);
  return !error;
}

QString MainTextField::errorText() const { return hasError_ ? error_->text() : QString(); }

void MainTextField::setHintText(const QString& hint) {
  options_.hintText = hint;
  edit_->setPlaceholderText(hint);
}

void MainTextField::setObscureText(bool obscure) {
  options_.obscureText = obscure;
  edit_->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

void MainTextField::showError(const std::optional<QString>& error) {
  // Presence decides, not content: an empty string still counts as an error and turns the outline
  // red.
  hasError_ = error.has_value();
  error_->setText(error.value_or(QString()));
  error_->setVisible(hasError_);
  frame_->update();
}

bool MainTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    frame_->update();
  return FormField::eventFilter(watched, event);
}
