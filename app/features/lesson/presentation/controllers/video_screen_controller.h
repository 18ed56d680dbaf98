#pragma once

// The lesson page's state and actions: which lesson it shows (from its route), the lesson's exams,
// the student's attendance (recorded once, the first time the student starts the video), comments
// on the lesson, and the pages it opens: the lesson's player and its exams.

#include "features/courses/data/models/get_exam.h"
#include "features/lesson/presentation/controllers/route_arguments.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>
#include <framework/text_controllers.h>

#include <QString>
#include <QVariantMap>

#include <optional>

class VideoScreenController : public framework::Controller {
  Q_OBJECT

 public:
  explicit VideoScreenController(RouteArguments route = {}, QObject* parent = nullptr);
  // A controller of the route on top, from its arguments and parameters.
  static VideoScreenController* fromRoute();

  // The longest comment, in UTF-16 code units (the comment box counts the same way).
  static constexpr int kMaxCommentLength = 500;

  framework::TextFieldModel* commentController;
  framework::Observable<bool> isSending{false};
  framework::Observable<bool> isLoading{false};
  framework::Observable<std::optional<QString>> errorText;
  framework::ObservableList<GetExam::Payload> exams;
  // While the play action waits for attendance: a second press meanwhile does nothing.
  framework::Observable<bool> isStarting{false};
  // Why the lesson's player cannot open in this version (its route is not there); none otherwise.
  framework::Observable<std::optional<QString>> playerNote;

  qint64 courseId() const { return courseId_; }
  const QString& videoGuid() const { return videoGuid_; }
  const QString& videoType() const { return videoType_; }
  qint64 examVideoId() const { return examVideoId_; }
  bool attendanceMarked() const { return attendanceMarked_; }

  // Whether a lesson of this video type plays on the YouTube player ("y", in any case, with
  // blanks around it); every other type plays on the HLS player.
  static bool isYouTube(const QString& videoType);

  void onInit() override;
  void onClose() override;

  framework::ControllerTask<> loadExams();
  framework::ControllerTask<> submitComment();
  framework::ControllerTask<> markAttendance(QString studentName, QString videoName);
  // The play control: attendance first, then the player, unless the student has left the page.
  framework::ControllerTask<> onPlayTap();
  void onVideoTap();
  void onExamTap(const GetExam::Payload& exam);

  // The name attendance is recorded under: the signed-in student's, else the one sign-in stored,
  // else "Student".
  static QString studentName();

 private:
  // Whether the lesson page is the page on top (nothing was opened over it).
  bool isOnTop() const;
  // Opens a route over the lesson page; says so on the play card when the route is not there.
  void openOver(const QString& route, const QVariantMap& arguments);

  RouteArguments route_;
  int pageId_ = 0;
  bool resolved_ = false;
  qint64 courseId_ = 0;
  QString videoGuid_;
  QString videoType_;
  qint64 examVideoId_ = 0;
  bool attendanceMarked_ = false;
};
