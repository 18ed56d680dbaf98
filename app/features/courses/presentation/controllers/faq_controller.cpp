/*
 * Holds a fixed list of questions and answers, filled at construction, and tracks the open ones by
 * their index, so reordering items would shift which ones appear open.
 */
#include "faq_controller.h"

FaqController::FaqController() {
  items.set({
      {QStringLiteral("ما هي جودة الدورات على موقع Tamrel؟"),
       QStringLiteral("جميع الدروس مصوّرة بجودة عالية وصوت واضح، مع تقسيم الوحدات والاختبارات "
                      "لمساعدتك على المذاكرة.")},
      {QStringLiteral("كيف أعرف مين الأساتذة الي معكم على المنصة ؟"),
       QStringLiteral("كل اللي عليك إنك تروح على الكادر التعليمي وتشوف كل الأساتذة العمالقة "
                      "الموجودين عنا.")},
      {QStringLiteral("انظمة الويندوز، والأجهزة التي تدعمها منصة Tamrel"),
       QStringLiteral("اجهزة الكمبيوتر: Windows 10, 11 فقط. واجهزة اللابتوب والآيفون والآيباد التي "
                      "يكون نظامها أعلى من iOS 14. ولا تدعم أجهزة شاشات التلفزيون.")},
  });
}

void FaqController::toggle(int index) {
  expandedIndexes.update([index](QSet<int>& open) {
    // remove() tells whether the index was open; it is inserted only if not, so toggling 2 twice
    // restores the set.
    if (!open.remove(index)) open.insert(index);
  });
}
