#pragma once

// The prompt that sends the student to complete the profile: a modal dialog that neither a click
// beside it nor the back action closes, with one button that opens the profile page in its forced
// mode.

void showCompleteProfileDialog();
