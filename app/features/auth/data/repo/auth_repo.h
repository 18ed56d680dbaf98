#pragma once

// The Student API operations of the account screens: sign-in ("StudentLogin"), sign-up
// ("CreateNewStudent") and the password sent through WhatsApp ("SendPassViaWhats"). Every
// failure is thrown as AppError with the text to show the student.

#include "features/auth/data/models/login_model.h"

#include <QCoro/QCoroTask>
#include <QString>

class AuthRepo {
 public:
  // Signs in and establishes the session: sets the session globals and stores the student's
  // token, id, name and telephone number. The resolved token is returned in the model's
  // resolvedToken. A failed status is also passed to checkStatus.
  static QCoro::Task<LoginModel> logIn(QString deviceId, QString pushToken, QString ipAddress,
                                       QString password, QString phone, QString platform);
  // Registers a new student; returns the server's message (possibly empty).
  QCoro::Task<QString> signUp(QString deviceId, QString ipAddress, QString phone);
  // Asks the service to send the password to the WhatsApp number (digits only).
  static QCoro::Task<> sendOtp(QString whatsAppNumber);
};
