#pragma once

// The exam page's state and actions: which exam it shows (from its route), the exam's questions,
// the countdown, the student's answers, the grading against the correct answers the server sends
// with the questions, the mark sent with ExamLog, the result dialog and then review mode, where
// every question shows the student's answer and the correct one.

#include "features/courses/data/models/get_question_exam_model.h"
#include "features/lesson/presentation/controllers/route_arguments.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>

#include <QMap>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// One question as its card shows it: the question, the student's choice, and, in review mode,
// the correct choice.
struct QuestionRow {
  int index = 0;  // the question's index in the exam (its card reads "س<index + 1>")
  QuestionExam question;
  std::optional<QString> picked;   // "1" to "4"
  std::optional<QString> correct;  // "1" to "4"; none where no key could be found
  bool submitted = false;
  bool operator==(const QuestionRow&) const = default;
};

class ExamScreenController : public framework::Controller {
  Q_OBJECT

 public:
  explicit ExamScreenController(RouteArguments route = {}, QObject* parent = nullptr);
  // A controller of the route on top, from its arguments and parameters.
  static ExamScreenController* fromRoute();

  // The monotonic clock the countdown reads, in milliseconds (tests give their own).
  using Clock = std::function<qint64()>;
  static void setClock(Clock clock);

  framework::Observable<bool> isLoading{false};
  framework::Observable<bool> isSubmitting{false};
  framework::Observable<std::optional<QString>> errorText;
  framework::Observable<std::optional<GetQuestionExamModel>> exam;
  framework::Observable<QMap<int, QString>> answers;
  framework::Observable<QString> examTitle{QStringLiteral("الامتحان")};
  framework::Observable<int> remainingSeconds{0};
  framework::Observable<bool> isSubmitted{false};
  framework::Observable<int> score{0};
  framework::Observable<int> totalQuestions{0};
  framework::Observable<QString> serverMessage;
  framework::Observable<QMap<int, std::optional<QString>>> correctKeys;
  // Whether this exam has a countdown (it then reads 00:00 at its end, never "no timer"), and
  // whether it is running now.
  framework::Observable<bool> hasCountdown{false};
  framework::Observable<bool> isCountingDown{false};
  // The question cards: a change of an answer or of review mode is a change of that row.
  framework::ObservableList<QuestionRow> questionRows;

  qint64 examId() const { return examId_; }
  qint64 courseId() const { return courseId_; }
  const std::optional<QString>& examName() const { return examName_; }

  void onInit() override;
  void onReady() override;
  void onClose() override;

  qint64 resolveIntArg(const QString& name) const;
  framework::ControllerTask<> load();
  framework::ControllerTask<> refreshExam();
  // Shows an exam that GetQuestionExam gave: its title, its questions (the answers go when the
  // questions are not the same), and the countdown the first time one has a duration.
  void applyExam(GetQuestionExamModel model);
  void startTimer();
  void selectAnswer(int index, const QString& key);
  bool isAllAnswered() const;
  int totalSeconds() const { return remainingSeconds.peek(); }
  QString formattedRemaining() const;
  static QString two(int n);
  static std::optional<QString> detectCorrectKey(const QuestionExam& question);
  framework::ControllerTask<> submitAnswers();
  // Whether the submit control is active: every question answered, nothing sent yet.
  bool canSubmit() const;
  // A press on the submit control: submits when it is active; otherwise says why not (already
  // submitted, or questions left), or does nothing while the mark is on its way.
  void onSubmitPressed();

  // The questions of the exam (none where the exam, its payload or its list is missing).
  QList<QuestionExam> questions() const;
  // The timer's tick: the seconds left from the clock; the countdown ends at 0.
  void tick();
  // Ticks only while the page is on screen (the countdown's end stays where it was).
  void setTicking(bool ticking);

  static const QString kNoTimer;

 private:
  void showResultDialog(int score, const QString& message, int total);
  void showInfoDialog(const QString& buttonText, const QString& message, const QString& title);
  void stopCountdown();
  void resetRows(const QList<QuestionExam>& questions);
  int secondsLeft() const;

  RouteArguments route_;
  qint64 examId_ = 0;
  qint64 courseId_ = 0;
  std::optional<QString> examName_;
  QTimer timer_;
  qint64 deadlineMs_ = 0;
  bool ticking_ = true;
  int loads_ = 0;
};
