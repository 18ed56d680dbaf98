/*
 * Runs one exam page, from loading its questions to sending the mark. onInit() reads the route's
 * arguments, onReady() starts load(), and applyExam() spreads the loaded model over the title,
 * answers, rows and countdown. selectAnswer() records each pick in both answers and questionRows;
 * submitAnswers() grades the picks here with detectCorrectKey() and sends the mark. isSubmitting
 * and isSubmitted lock the answers and keep a second mark from being sent. The countdown is
 * measured against a deadline, so the timer only refreshes what is shown.
 */
#include "exam_screen_controller.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "features/courses/data/repo/student_courses.h"
#include "features/exam/presentation/screens/exam_dialogs.h"

#include <framework/overlays.h>
#include <framework/task.h>

#include <QElapsedTimer>
#include <QRegularExpression>

const QString ExamScreenController::kNoTimer = QStringLiteral("بدون مؤقّت");

namespace {

const QString kDefaultTitle = QStringLiteral("الامتحان");
// A key is an option's position counted from 1, as text. detectCorrectKey() indexes this list by
// option position, so it must be at least as long as a question's options.
const QStringList kKeys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4")};

// Milliseconds on the steady clock: it never jumps and runs on under load.
qint64 steadyMs() {
  // The first call starts it, so only the difference between two readings has a meaning.
  static QElapsedTimer elapsed;
  if (!elapsed.isValid()) elapsed.start();
  return elapsed.elapsed();
}

// One clock shared by all the controllers, returned by reference so that setClock() can replace
// it.
ExamScreenController::Clock& countdownClock() {
  static ExamScreenController::Clock current = steadyMs;
  return current;
}

// The whole minutes of a duration as the server writes it; 0 when it is not a decimal integer.
int minutesOf(const std::optional<QString>& duration) {
  // A missing duration reads as "0". "45" gives 45, while "45.5", "abc" and "-5" give 0, which
  // applyExam() takes as no countdown.
  bool ok = false;
  const int minutes = duration.value_or(QStringLiteral("0")).toInt(&ok, 10);
  return ok && minutes > 0 ? minutes : 0;
}

// The text of the option a key names; empty for none or another key.
QString optionText(const QuestionExam& question, const std::optional<QString>& key) {
  if (!key) return {};
  // Key "1" is index 0. Text that is no number converts to 0, so to index -1, which the range
  // check turns away.
  const int index = key->toInt() - 1;
  const QList<std::optional<QString>> options = question.options();
  if (index < 0 || index >= options.size()) return {};
  return options[index].value_or(QString());
}

}  // namespace

ExamScreenController::ExamScreenController(RouteArguments route, QObject* parent)
    : framework::Controller(parent), route_(std::move(route)) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &ExamScreenController::tick);
}

ExamScreenController* ExamScreenController::fromRoute() {
  return new ExamScreenController(RouteArguments::ofCurrentRoute());
}

void ExamScreenController::setClock(Clock clock) {
  // An empty clock brings the steady one back. deadlineMs_ is on the scale of the clock that
  // started the countdown, so a change of clock midway changes the time left.
  countdownClock() = clock ? std::move(clock) : Clock(steadyMs);
}

qint64 ExamScreenController::resolveIntArg(const QString& name) const {
  return route_.positiveInt(name);
}

void ExamScreenController::onInit() {
  examId_ = resolveIntArg(QStringLiteral("examId"));
  courseId_ = resolveIntArg(QStringLiteral("courseId"));
  examName_ = route_.argumentText(QStringLiteral("examName"));
  examTitle.set(examName_.value_or(kDefaultTitle));
  qCDebug(lcExam).noquote() << "[ExamScreenController] examId=" + QString::number(examId_) +
                            ", courseId=" + QString::number(courseId_) +
                            ", examName=" + examName_.value_or(QStringLiteral("null"));
}

void ExamScreenController::onReady() { framework::spawn(load(), QStringLiteral("loading an exam")); }

void ExamScreenController::onClose() { timer_.stop(); }

QList<QuestionExam> ExamScreenController::questions() const {
  const std::optional<GetQuestionExamModel>& model = exam.peek();
  return model ? model->questions() : QList<QuestionExam>();
}

framework::ControllerTask<> ExamScreenController::load() {
  if (examId_ <= 0) {
    errorText.set(QStringLiteral("معلومات الامتحان غير صحيحة (examId=") +
                  QString::number(examId_) + QStringLiteral(")."));
    co_return;
  }
  // While the mark is on its way the questions stay as they were graded.
  if (isSubmitting.peek()) co_return;
  // Of loads that overlap, the one started last decides.
  const int load = ++loads_;
  isLoading.set(true);
  errorText.set(std::nullopt);
  try {
    GetQuestionExamModel model = co_await StudentCourses::getQuestionExam(examId_);
    // If load 2 starts while load 1 waits, loads_ is 2 when load 1 resumes, so its result is
    // dropped. It leaves isLoading alone, since load 2 is still running.
    if (load != loads_) co_return;
    applyExam(std::move(model));
  } catch (const std::exception& error) {
    if (load == loads_) {
      // The exam already shown stays in place after a failed refresh. The leading :: reaches the
      // free function, which the member of the same name hides here.
      errorText.set(::errorText(error));
      qCDebug(lcExam).noquote() << "[getQuestionExam][error] " + ::errorText(error);
    }
  }
  if (load == loads_) isLoading.set(false);
}

framework::ControllerTask<> ExamScreenController::refreshExam() { co_await load(); }

void ExamScreenController::applyExam(GetQuestionExamModel model) {
  // Read before exam.set(), because questions() reads the exam itself. The new questions, name and
  // duration are likewise taken out before the model is moved away.
  const QList<QuestionExam> before = questions();
  const QList<QuestionExam> after = model.questions();
  const std::optional<QString> serverName = model.payload ? model.payload->examName : std::nullopt;
  const std::optional<QString> duration = model.payload ? model.payload->examDuration : std::nullopt;
  exam.set(std::move(model));
  // The route's name wins over the server's, and the default title stands in when both are
  // missing.
  examTitle.set(examName_.value_or(serverName.value_or(kDefaultTitle)));
  totalQuestions.set(int(after.size()));
  if (after != before) {
    // Answers belong to the questions they were given for.
    answers.set({});
    correctKeys.set({});
    resetRows(after);
  }
  // The countdown starts once per exam page: a refresh does not give the time back.
  const int minutes = minutesOf(duration);
  if (minutes > 0 && !hasCountdown.peek() && !isSubmitted.peek()) {
    // Set before startTimer(), which works out the deadline from it: 30 minutes give 1800 seconds.
    remainingSeconds.set(minutes * 60);
    startTimer();
  }
}

void ExamScreenController::resetRows(const QList<QuestionExam>& questions) {
  std::vector<QuestionRow> rows;
  rows.reserve(std::size_t(questions.size()));
  // A row's index is its question's position, the same number that keys answers and correctKeys.
  for (int i = 0; i < int(questions.size()); ++i)
    rows.push_back(QuestionRow{i, questions[i], std::nullopt, std::nullopt, isSubmitted.peek()});
  questionRows.reset(std::move(rows));
}

void ExamScreenController::startTimer() {
  timer_.stop();
  // With the clock at 5000 ms and 1800 seconds to go, the deadline is 1805000 ms. Late or missed
  // ticks therefore cost no accuracy.
  deadlineMs_ = countdownClock()() + qint64(remainingSeconds.peek()) * 1000;
  hasCountdown.set(true);
  isCountingDown.set(true);
  // When ticking is off the deadline still holds, and setTicking(true) starts the timer later.
  if (ticking_) timer_.start();
}

int ExamScreenController::secondsLeft() const {
  const qint64 left = deadlineMs_ - countdownClock()();
  // Rounds up, so 1 ms left still shows 1 second and 1001 ms shows 2; 0 appears only once the
  // deadline is reached.
  return left <= 0 ? 0 : int((left + 999) / 1000);
}

void ExamScreenController::tick() {
  if (!isCountingDown.peek()) return;
  const int left = secondsLeft();
  remainingSeconds.set(left);
  if (left == 0) stopCountdown();  // reaching 0 changes nothing else: answers stay open
}

void ExamScreenController::stopCountdown() {
  timer_.stop();
  // hasCountdown stays true, which keeps a later load from starting a new countdown.
  isCountingDown.set(false);
}

void ExamScreenController::setTicking(bool ticking) {
  ticking_ = ticking;
  if (!ticking) {
    timer_.stop();
    return;
  }
  if (!isCountingDown.peek()) return;
  // Catches up at once with the time that passed while the timer was off. This may end the
  // countdown, hence the second check before the timer starts.
  tick();
  if (isCountingDown.peek()) timer_.start();
}

QString ExamScreenController::two(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString ExamScreenController::formattedRemaining() const {
  const int seconds = remainingSeconds.value();
  // Minutes are not carried into hours: 5400 seconds read "90:00", and 65 seconds read "01:05".
  return two(seconds / 60) + u':' + two(seconds % 60);
}

void ExamScreenController::selectAnswer(int index, const QString& key) {
  // Answers are fixed once the mark is on its way, and after it was sent.
  if (isSubmitted.peek() || isSubmitting.peek()) return;
  if (index < 0 || index >= int(questionRows.peek().size()) || !kKeys.contains(key)) return;
  if (answers.peek().value(index) == key) return;
  // Grading reads answers while the row carries its own copy of the pick, so both must change
  // together.
  answers.update([index, &key](QMap<int, QString>& map) { map.insert(index, key); });
  questionRows.update(index, [&key](QuestionRow& row) { row.picked = key; });
}

bool ExamScreenController::isAllAnswered() const {
  const int count = int(questions().size());
  // Without this check the loop would find nothing missing and call an empty exam complete.
  if (count == 0) return false;
  const QMap<int, QString>& picked = answers.value();
  for (int i = 0; i < count; ++i)
    if (!picked.contains(i)) return false;
  return true;
}

std::optional<QString> ExamScreenController::detectCorrectKey(const QuestionExam& question) {
  const QString raw = question.questionANswerCorrect.value_or(QString()).trimmed();
  if (raw.isEmpty()) return std::nullopt;
  // A lone key digit is taken as a position even if another option has that digit as its text.
  if (raw.size() == 1 && kKeys.contains(raw)) return raw;
  const QString lower = raw.toLower();
  const QList<std::optional<QString>> options = question.options();
  // The whole text is compared before any word is searched for, so if option 1 reads "Two", a raw
  // "two" gives "1". Of equal options the first wins.
  for (int i = 0; i < options.size(); ++i)
    if (options[i] && options[i]->trimmed().toLower() == lower) return kKeys[i];
  // Number words and digits count only as words of their own: "someone" holds no "one", "12"
  // no "1".
  static const QList<QPair<QRegularExpression, QString>> words{
      {QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])one(?![\\p{L}\\p{N}])")), kKeys[0]},
      {QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])two(?![\\p{L}\\p{N}])")), kKeys[1]},
      {QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])three(?![\\p{L}\\p{N}])")), kKeys[2]},
      {QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])four(?![\\p{L}\\p{N}])")), kKeys[3]}};
  // The list's order decides, not the order in the text: "three or two" gives "2". A number word
  // also goes before a digit.
  for (const auto& [word, key] : words)
    if (word.match(lower).hasMatch()) return key;
  static const QRegularExpression digit(QStringLiteral("(?<![\\p{L}\\p{N}])([1-4])(?![\\p{L}\\p{N}])"));
  if (const QRegularExpressionMatch match = digit.match(lower); match.hasMatch())
    return match.captured(1);
  return std::nullopt;
}

framework::ControllerTask<> ExamScreenController::submitAnswers() {
  const QList<QuestionExam> all = questions();
  if (all.isEmpty()) {
    showInfoDialog(QStringLiteral("حسناً"), QStringLiteral("لا توجد أسئلة لإرسالها."),
                   QStringLiteral("تنبيه"));
    co_return;
  }
  if (!isAllAnswered()) {
    showInfoDialog(QStringLiteral("حسناً"), QStringLiteral("أجب عن جميع الأسئلة قبل الإرسال."),
                   QStringLiteral("تنبيه"));
    co_return;
  }
  // One mark per exam page: a second press while it is sent, or after, does nothing.
  if (isSubmitting.peek() || isSubmitted.peek()) co_return;
  // Set before the first co_await, so that a second press during sending finds it.
  isSubmitting.set(true);

  const QMap<int, QString> picked = answers.peek();
  QMap<int, std::optional<QString>> keys;
  int mark = 0;
  for (int i = 0; i < all.size(); ++i) {
    const std::optional<QString> key = detectCorrectKey(all[i]);
    keys.insert(i, key);
    // A question whose correct key cannot be detected earns no point, whatever was picked.
    const bool correct = picked.contains(i) && key && picked.value(i) == *key;
    if (correct) {
      ++mark;
    } else {
      qCDebug(lcExam).noquote() << "[grade] i=" + QString::number(i) + " picked=" + picked.value(i) +
                                " correct=" + key.value_or(QStringLiteral("null")) +
                                " correctText=" + optionText(all[i], key) +
                                " raw=" + all[i].questionANswerCorrect.value_or(QString());
    }
  }
  try {
    // If sending throws, all the steps below are skipped: isSubmitted stays false, the answers are
    // kept, and the student can submit again.
    const QString message = co_await StudentCourses::examLog(examId_, mark);
    score.set(mark);
    totalQuestions.set(int(all.size()));
    serverMessage.set(message);
    correctKeys.set(keys);
    isSubmitted.set(true);
    stopCountdown();
    // Rows learn the correct keys only after the mark was accepted, so a failed submission reveals
    // none.
    for (int i = 0; i < int(questionRows.peek().size()); ++i) {
      questionRows.update(i, [&keys, i](QuestionRow& row) {
        row.correct = keys.value(i);
        row.submitted = true;
      });
    }
    showResultDialog(mark, message, int(all.size()));
  } catch (const std::exception& error) {
    showInfoDialog(QStringLiteral("إغلاق"), ::errorText(error), QStringLiteral("خطأ"));
  }
  // Reached after success and failure alike. On success isSubmitted is already true, so
  // canSubmit() stays false.
  isSubmitting.set(false);
}

bool ExamScreenController::canSubmit() const {
  return isAllAnswered() && !isSubmitting.value() && !isSubmitted.value();
}

void ExamScreenController::onSubmitPressed() {
  // While a mark is being sent none of the three branches applies, and the press does nothing.
  if (canSubmit()) {
    framework::spawn(submitAnswers(), QStringLiteral("submitting an exam"));
  } else if (isSubmitted.peek()) {
    showInfoDialog(QStringLiteral("حسناً"),
                   QStringLiteral("أنت الآن في وضع التصحيح ويمكنك مشاهدة إجاباتك والإجابات الصحيحة."),
                   QStringLiteral("تم التسليم مسبقاً"));
  } else if (!isAllAnswered()) {
    showInfoDialog(QStringLiteral("حسناً"), QStringLiteral("أجب عن جميع الأسئلة قبل الإرسال."),
                   QStringLiteral("تنبيه"));
  }
}

void ExamScreenController::showResultDialog(int score, const QString& message, int total) {
  // The values are captured by copy, so the dialog's builder does not depend on this call's
  // arguments still existing.
  framework::spawn(framework::showDialog([score, message, total] {
                     return examResultDialog(score, message, total);
                   }),
                   QStringLiteral("the exam's result"));
}

void ExamScreenController::showInfoDialog(const QString& buttonText, const QString& message,
                                          const QString& title) {
  framework::spawn(framework::showDialog([buttonText, message, title] {
                     return examInfoDialog(buttonText, message, title);
                   }),
                   QStringLiteral("an exam notice"));
}
