// The rows of the country-code picker: every country and territory with its flag and calling code.
#include <algorithm>
#include <iterator>

#include "country_code.h"

namespace {

// One row as plain data; the QList is built from these once, on first use.
struct Row {
  // Two capital ASCII letters, and the key of the row: kExtraNames, jordanCountryCode and the
  // picker's row filter all find a row by it. It must stay unique, and exact in case, since the
  // comparisons are case-sensitive and flagOf computes from the letters.
  const char* isoCode;
  // Some names hold letters outside ASCII, such as Åland Islands or Réunion. The picker's search
  // lowers the case but does not strip accents, so "reunion" does not find Réunion.
  const char* englishName;  // UTF-8, as the picker shows it
  // Carried into CountryCode::longName but not searched: "türkiye" stands only in the long name of
  // Turkey, so typing it in the picker gives no rows.
  const char* longName;     // UTF-8
  // Not unique, so it cannot identify a row: Canada and the United States both have "+1", and
  // "+44" belongs to the United Kingdom, Guernsey, Jersey and the Isle of Man. Some codes already
  // include the digits after the shared 1, as in "+1684" for American Samoa.
  const char* dialCode;
  // Not greater than maxNumberLength in any row; the two are equal where only one length is
  // listed, as for Jordan with 9 and 9. Nothing here checks this, so a new row has to keep the
  // order itself.
  int minNumberLength;
  int maxNumberLength;
};

// The order of these rows is the order of the picker, because no later step sorts them. It is not
// strictly alphabetical: Vatican City stands between Heard & McDonald Islands and Honduras. Fields
// are filled by position and the first four share a type, so two swapped texts would still
// compile.
constexpr Row kRows[] = {
    {"AF", "Afghanistan", "Islamic Republic of Afghanistan", "+93", 9, 9},
    {"AX", "Åland Islands", "Åland Islands, Autonomous Region of Finland", "+358", 6, 10},
    {"AL", "Albania", "Republic of Albania", "+355", 8, 9},
    {"DZ", "Algeria", "People's Democratic Republic of Algeria", "+213", 9, 9},
    {"AS", "American Samoa", "Territory of American Samoa", "+1684", 7, 7},
    {"AD", "Andorra", "Principality of Andorra", "+376", 6, 9},
    {"AO", "Angola", "Republic of Angola", "+244", 9, 9},
    {"AI", "Anguilla", "Anguilla, British Overseas Territory", "+1264", 7, 7},
    {"AQ", "Antarctica", "Antarctica", "+672", 6, 6},
    {"AG", "Antigua & Barbuda", "Antigua and Barbuda", "+1268", 7, 7},
    {"AR", "Argentina", "Argentine Republic", "+54", 10, 11},
    {"AM", "Armenia", "Republic of Armenia", "+374", 8, 8},
    {"AW", "Aruba", "Aruba, Kingdom of the Netherlands", "+297", 7, 7},
    {"AU", "Australia", "Commonwealth of Australia", "+61", 9, 9},
    {"AT", "Austria", "Republic of Austria", "+43", 10, 13},
    {"AZ", "Azerbaijan", "Republic of Azerbaijan", "+994", 9, 9},
    {"BS", "Bahamas", "Commonwealth of The Bahamas", "+1242", 7, 7},
    {"BH", "Bahrain", "Kingdom of Bahrain", "+973", 8, 8},
    {"BD", "Bangladesh", "People's Republic of Bangladesh", "+880", 10, 10},
    {"BB", "Barbados", "Barbados", "+1246", 7, 7},
    {"BY", "Belarus", "Republic of Belarus", "+375", 9, 9},
    {"BE", "Belgium", "Kingdom of Belgium", "+32", 8, 9},
    {"BZ", "Belize", "Belize", "+501", 7, 7},
    {"BJ", "Benin", "Republic of Benin", "+229", 8, 10},
    {"BM", "Bermuda", "Bermuda, British Overseas Territory", "+1441", 7, 7},
    {"BT", "Bhutan", "Kingdom of Bhutan", "+975", 7, 8},
    {"BO", "Bolivia", "Plurinational State of Bolivia", "+591", 8, 8},
    {"BA", "Bosnia & Herzegovina", "Bosnia and Herzegovina", "+387", 8, 9},
    {"BW", "Botswana", "Republic of Botswana", "+267", 7, 8},
    {"BV", "Bouvet Island", "Bouvet Island, Dependency of Norway", "+47", 8, 8},
    {"BR", "Brazil", "Federative Republic of Brazil", "+55", 10, 11},
    {"IO", "British Indian Ocean Territory", "British Indian Ocean Territory", "+246", 7, 7},
    {"BN", "Brunei", "Brunei Darussalam", "+673", 7, 7},
    {"BG", "Bulgaria", "Republic of Bulgaria", "+359", 8, 9},
    {"BF", "Burkina Faso", "Burkina Faso", "+226", 8, 8},
    {"BI", "Burundi", "Republic of Burundi", "+257", 8, 8},
    {"KH", "Cambodia", "Kingdom of Cambodia", "+855", 8, 9},
    {"CM", "Cameroon", "Republic of Cameroon", "+237", 9, 9},
    {"CA", "Canada", "Canada", "+1", 10, 10},
    {"KY", "Cayman Islands", "Cayman Islands, British Overseas Territory", "+1345", 7, 7},
    {"CF", "Central African Republic", "Central African Republic", "+236", 8, 8},
    {"TD", "Chad", "Republic of Chad", "+235", 8, 8},
    {"CL", "Chile", "Republic of Chile", "+56", 9, 9},
    {"CN", "China", "People's Republic of China", "+86", 10, 11},
    {"CX", "Christmas Island", "Territory of Christmas Island", "+61", 9, 9},
    {"CC", "Cocos (Keeling) Islands", "Territory of Cocos (Keeling) Islands", "+61", 9, 9},
    {"CO", "Colombia", "Republic of Colombia", "+57", 10, 10},
    {"KM", "Comoros", "Union of the Comoros", "+269", 7, 7},
    {"CG", "Congo - Brazzaville", "Republic of the Congo", "+242", 9, 9},
    {"CD", "Congo - Kinshasa", "Democratic Republic of the Congo", "+243", 9, 9},
    {"CK", "Cook Islands", "Cook Islands", "+682", 5, 5},
    {"CR", "Costa Rica", "Republic of Costa Rica", "+506", 8, 8},
    {"CI", "Côte d'Ivoire", "Republic of Côte d'Ivoire", "+225", 10, 10},
    {"HR", "Croatia", "Republic of Croatia", "+385", 8, 9},
    {"CU", "Cuba", "Republic of Cuba", "+53", 8, 8},
    {"CY", "Cyprus", "Republic of Cyprus", "+357", 8, 8},
    {"CZ", "Czechia", "Czech Republic", "+420", 9, 9},
    {"DK", "Denmark", "Kingdom of Denmark", "+45", 8, 8},
    {"DJ", "Djibouti", "Republic of Djibouti", "+253", 8, 8},
    {"DM", "Dominica", "Commonwealth of Dominica", "+1767", 7, 7},
    {"DO", "Dominican Republic", "Dominican Republic", "+1849", 7, 7},
    {"EC", "Ecuador", "Republic of Ecuador", "+593", 8, 9},
    {"EG", "Egypt", "Arab Republic of Egypt", "+20", 9, 10},
    {"SV", "El Salvador", "Republic of El Salvador", "+503", 8, 8},
    {"GQ", "Equatorial Guinea", "Republic of Equatorial Guinea", "+240", 9, 9},
    {"ER", "Eritrea", "State of Eritrea", "+291", 7, 7},
    {"EE", "Estonia", "Republic of Estonia", "+372", 7, 8},
    {"ET", "Ethiopia", "Federal Democratic Republic of Ethiopia", "+251", 9, 9},
    {"FK", "Falkland Islands", "Falkland Islands (Malvinas)", "+500", 5, 5},
    {"FO", "Faroe Islands", "Faroe Islands", "+298", 6, 6},
    {"FJ", "Fiji", "Republic of Fiji", "+679", 7, 7},
    {"FI", "Finland", "Republic of Finland", "+358", 6, 10},
    {"FR", "France", "French Republic", "+33", 9, 9},
    {"GF", "French Guiana", "French Guiana", "+594", 9, 9},
    {"PF", "French Polynesia", "French Polynesia", "+689", 8, 8},
    {"TF", "French Southern Territories", "French Southern and Antarctic Lands", "+262", 9, 9},
    {"GA", "Gabon", "Gabonese Republic", "+241", 7, 8},
    {"GM", "Gambia", "Republic of The Gambia", "+220", 7, 7},
    {"GE", "Georgia", "Georgia", "+995", 9, 9},
    {"DE", "Germany", "Federal Republic of Germany", "+49", 10, 11},
    {"GH", "Ghana", "Republic of Ghana", "+233", 9, 9},
    {"GI", "Gibraltar", "Gibraltar, British Overseas Territory", "+350", 8, 8},
    {"GR", "Greece", "Hellenic Republic", "+30", 10, 10},
    {"GL", "Greenland", "Greenland", "+299", 6, 6},
    {"GD", "Grenada", "Grenada", "+1473", 7, 7},
    {"GP", "Guadeloupe", "Guadeloupe", "+590", 9, 9},
    {"GU", "Guam", "Territory of Guam", "+1671", 7, 7},
    {"GT", "Guatemala", "Republic of Guatemala", "+502", 8, 8},
    {"GG", "Guernsey", "Bailiwick of Guernsey", "+44", 10, 10},
    {"GN", "Guinea", "Republic of Guinea", "+224", 9, 9},
    {"GW", "Guinea-Bissau", "Republic of Guinea-Bissau", "+245", 7, 9},
    {"GY", "Guyana", "Co-operative Republic of Guyana", "+592", 7, 7},
    {"HT", "Haiti", "Republic of Haiti", "+509", 8, 8},
    {"HM", "Heard & McDonald Islands", "Heard Island and McDonald Islands", "+672", 6, 6},
    {"VA", "Vatican City", "Holy See (Vatican City State)", "+379", 6, 10},
    {"HN", "Honduras", "Republic of Honduras", "+504", 8, 8},
    {"HK", "Hong Kong SAR China", "Hong Kong Special Administrative Region of China", "+852", 8, 8},
    {"HU", "Hungary", "Hungary", "+36", 8, 9},
    {"IS", "Iceland", "Iceland", "+354", 7, 7},
    {"IN", "India", "Republic of India", "+91", 10, 10},
    {"ID", "Indonesia", "Republic of Indonesia", "+62", 9, 12},
    {"IR", "Iran", "Islamic Republic of Iran", "+98", 10, 10},
    {"IQ", "Iraq", "Republic of Iraq", "+964", 8, 10},
    {"IE", "Ireland", "Ireland", "+353", 7, 9},
    {"IM", "Isle of Man", "Isle of Man", "+44", 10, 10},
    {"IL", "Israel", "State of Israel", "+972", 8, 9},
    {"IT", "Italy", "Italian Republic", "+39", 6, 11},
    {"JM", "Jamaica", "Jamaica", "+1876", 7, 7},
    {"JP", "Japan", "Japan", "+81", 9, 10},
    {"JE", "Jersey", "Bailiwick of Jersey", "+44", 10, 10},
    {"JO", "Jordan", "Hashemite Kingdom of Jordan", "+962", 9, 9},
    {"KZ", "Kazakhstan", "Republic of Kazakhstan", "+7", 10, 10},
    {"KE", "Kenya", "Republic of Kenya", "+254", 9, 9},
    {"KI", "Kiribati", "Republic of Kiribati", "+686", 5, 8},
    {"KP", "North Korea", "Korea, Democratic People's Republic of North Korea", "+850", 8, 10},
    {"KR", "South Korea", "Korea, Republic of South Korea", "+82", 9, 10},
    {"KW", "Kuwait", "State of Kuwait", "+965", 8, 8},
    {"KG", "Kyrgyzstan", "Kyrgyz Republic", "+996", 9, 9},
    {"LA", "Laos", "Lao People's Democratic Republic", "+856", 8, 10},
    {"LV", "Latvia", "Republic of Latvia", "+371", 8, 8},
    {"LB", "Lebanon", "Lebanese Republic", "+961", 7, 8},
    {"LS", "Lesotho", "Kingdom of Lesotho", "+266", 8, 8},
    {"LR", "Liberia", "Republic of Liberia", "+231", 7, 9},
    {"LY", "Libya", "State of Libya", "+218", 8, 9},
    {"LI", "Liechtenstein", "Principality of Liechtenstein", "+423", 7, 9},
    {"LT", "Lithuania", "Republic of Lithuania", "+370", 8, 8},
    {"LU", "Luxembourg", "Grand Duchy of Luxembourg", "+352", 6, 11},
    {"MO", "Macao SAR China", "Macao Special Administrative Region of China", "+853", 8, 8},
    {"MK", "North Macedonia", "Republic of North Macedonia", "+389", 8, 8},
    {"MG", "Madagascar", "Republic of Madagascar", "+261", 9, 9},
    {"MW", "Malawi", "Republic of Malawi", "+265", 7, 9},
    {"MY", "Malaysia", "Malaysia", "+60", 9, 10},
    {"MV", "Maldives", "Republic of Maldives", "+960", 7, 7},
    {"ML", "Mali", "Republic of Mali", "+223", 8, 8},
    {"MT", "Malta", "Republic of Malta", "+356", 8, 8},
    {"MH", "Marshall Islands", "Republic of the Marshall Islands", "+692", 7, 7},
    {"MQ", "Martinique", "Martinique", "+596", 9, 9},
    {"MR", "Mauritania", "Islamic Republic of Mauritania", "+222", 8, 8},
    {"MU", "Mauritius", "Republic of Mauritius", "+230", 7, 8},
    {"YT", "Mayotte", "Department of Mayotte", "+262", 9, 9},
    {"MX", "Mexico", "United Mexican States", "+52", 10, 10},
    {"FM", "Micronesia", "Federated States of Micronesia", "+691", 7, 7},
    {"MD", "Moldova", "Republic of Moldova", "+373", 8, 8},
    {"MC", "Monaco", "Principality of Monaco", "+377", 8, 9},
    {"MN", "Mongolia", "Mongolia", "+976", 8, 8},
    {"ME", "Montenegro", "Montenegro", "+382", 8, 9},
    {"MS", "Montserrat", "Montserrat, British Overseas Territory", "+1664", 7, 7},
    {"MA", "Morocco", "Kingdom of Morocco", "+212", 9, 9},
    {"MZ", "Mozambique", "Republic of Mozambique", "+258", 8, 9},
    {"MM", "Myanmar (Burma)", "Republic of the Union of Myanmar", "+95", 7, 10},
    {"NA", "Namibia", "Republic of Namibia", "+264", 8, 9},
    {"NR", "Nauru", "Republic of Nauru", "+674", 7, 7},
    {"NP", "Nepal", "Federal Democratic Republic of Nepal", "+977", 8, 10},
    {"NL", "Netherlands", "Kingdom of the Netherlands", "+31", 9, 9},
    {"NC", "New Caledonia", "New Caledonia", "+687", 6, 6},
    {"NZ", "New Zealand", "New Zealand", "+64", 8, 10},
    {"NI", "Nicaragua", "Republic of Nicaragua", "+505", 8, 8},
    {"NE", "Niger", "Republic of the Niger", "+227", 8, 8},
    {"NG", "Nigeria", "Federal Republic of Nigeria", "+234", 8, 10},
    {"NU", "Niue", "Niue", "+683", 4, 7},
    {"NF", "Norfolk Island", "Territory of Norfolk Island", "+672", 6, 6},
    {"MP", "Northern Mariana Islands", "Commonwealth of the Northern Mariana Islands", "+1670", 7,
     7},
    {"NO", "Norway", "Kingdom of Norway", "+47", 8, 8},
    {"OM", "Oman", "Sultanate of Oman", "+968", 8, 8},
    {"PK", "Pakistan", "Islamic Republic of Pakistan", "+92", 9, 10},
    {"PW", "Palau", "Republic of Palau", "+680", 7, 7},
    {"PS", "Palestinian Territories", "State of Palestine", "+970", 8, 9},
    {"PA", "Panama", "Republic of Panama", "+507", 7, 8},
    {"PG", "Papua New Guinea", "Independent State of Papua New Guinea", "+675", 7, 8},
    {"PY", "Paraguay", "Republic of Paraguay", "+595", 9, 9},
    {"PE", "Peru", "Republic of Peru", "+51", 8, 9},
    {"PH", "Philippines", "Republic of the Philippines", "+63", 8, 10},
    {"PN", "Pitcairn Islands", "Pitcairn, Henderson, Ducie and Oeno Islands", "+64", 8, 9},
    {"PL", "Poland", "Republic of Poland", "+48", 9, 9},
    {"PT", "Portugal", "Portuguese Republic", "+351", 9, 9},
    {"PR", "Puerto Rico", "Commonwealth of Puerto Rico", "+1939", 7, 7},
    {"QA", "Qatar", "State of Qatar", "+974", 8, 8},
    {"RO", "Romania", "Romania", "+40", 9, 9},
    {"RU", "Russia", "Russian Federation", "+7", 10, 10},
    {"RW", "Rwanda", "Republic of Rwanda", "+250", 9, 9},
    {"RE", "Réunion", "Department of Réunion", "+262", 9, 9},
    {"BL", "St. Barthélemy", "Collectivity of Saint Barthélemy", "+590", 9, 9},
    {"SH", "St. Helena", "Saint Helena, Ascension and Tristan da Cunha", "+290", 4, 5},
    {"KN", "St. Kitts & Nevis", "Federation of Saint Kitts and Nevis", "+1869", 7, 7},
    {"LC", "St. Lucia", "Saint Lucia", "+1758", 7, 7},
    {"MF", "St. Martin", "Collectivity of Saint Martin", "+590", 9, 9},
    {"PM", "St. Pierre & Miquelon", "Saint Pierre and Miquelon", "+508", 6, 6},
    {"VC", "St. Vincent & Grenadines", "Saint Vincent and the Grenadines", "+1784", 7, 7},
    {"WS", "Samoa", "Independent State of Samoa", "+685", 5, 7},
    {"SM", "San Marino", "Republic of San Marino", "+378", 6, 10},
    {"ST", "São Tomé & Príncipe", "Democratic Republic of São Tomé and Príncipe", "+239", 7, 7},
    {"SA", "Saudi Arabia", "Kingdom of Saudi Arabia", "+966", 9, 9},
    {"SN", "Senegal", "Republic of Senegal", "+221", 9, 9},
    {"RS", "Serbia", "Republic of Serbia", "+381", 8, 9},
    {"SC", "Seychelles", "Republic of Seychelles", "+248", 7, 7},
    {"SL", "Sierra Leone", "Republic of Sierra Leone", "+232", 8, 8},
    {"SG", "Singapore", "Republic of Singapore", "+65", 8, 8},
    {"SK", "Slovakia", "Slovak Republic", "+421", 9, 9},
    {"SI", "Slovenia", "Republic of Slovenia", "+386", 8, 8},
    {"SB", "Solomon Islands", "Solomon Islands", "+677", 5, 7},
    {"SO", "Somalia", "Federal Republic of Somalia", "+252", 7, 9},
    {"ZA", "South Africa", "Republic of South Africa", "+27", 9, 9},
    {"SS", "South Sudan", "Republic of South Sudan", "+211", 9, 9},
    {"GS", "South Georgia & South Sandwich Islands", "South Georgia and the South Sandwich Islands",
     "+500", 5, 5},
    {"ES", "Spain", "Kingdom of Spain", "+34", 9, 9},
    {"LK", "Sri Lanka", "Democratic Socialist Republic of Sri Lanka", "+94", 9, 9},
    {"SD", "Sudan", "Republic of the Sudan", "+249", 9, 9},
    {"SR", "Suriname", "Republic of Suriname", "+597", 6, 7},
    {"SJ", "Svalbard & Jan Mayen", "Svalbard and Jan Mayen", "+47", 8, 8},
    {"SZ", "Eswatini", "Kingdom of Eswatini", "+268", 8, 8},
    {"SE", "Sweden", "Kingdom of Sweden", "+46", 7, 10},
    {"CH", "Switzerland", "Swiss Confederation", "+41", 9, 9},
    {"SY", "Syria", "Syrian Arab Republic", "+963", 8, 9},
    {"TW", "Taiwan", "Taiwan, Republic of China", "+886", 8, 9},
    {"TJ", "Tajikistan", "Republic of Tajikistan", "+992", 9, 9},
    {"TZ", "Tanzania", "United Republic of Tanzania", "+255", 9, 9},
    {"TH", "Thailand", "Kingdom of Thailand", "+66", 8, 9},
    {"TL", "Timor-Leste", "Democratic Republic of Timor-Leste", "+670", 7, 8},
    {"TG", "Togo", "Togolese Republic", "+228", 8, 8},
    {"TK", "Tokelau", "Tokelau", "+690", 4, 7},
    {"TO", "Tonga", "Kingdom of Tonga", "+676", 5, 7},
    {"TT", "Trinidad & Tobago", "Republic of Trinidad and Tobago", "+1868", 7, 7},
    {"TN", "Tunisia", "Republic of Tunisia", "+216", 8, 8},
    {"TR", "Turkey", "Republic of Türkiye", "+90", 10, 10},
    {"TM", "Turkmenistan", "Turkmenistan", "+993", 8, 8},
    {"TC", "Turks & Caicos Islands", "Turks and Caicos Islands", "+1649", 7, 7},
    {"TV", "Tuvalu", "Tuvalu", "+688", 5, 6},
    {"UG", "Uganda", "Republic of Uganda", "+256", 9, 9},
    {"UA", "Ukraine", "Ukraine", "+380", 9, 9},
    {"AE", "United Arab Emirates", "United Arab Emirates", "+971", 8, 9},
    {"GB", "United Kingdom", "United Kingdom of Great Britain and Northern Ireland", "+44", 10, 10},
    {"US", "United States", "United States of America", "+1", 10, 10},
    {"UY", "Uruguay", "Oriental Republic of Uruguay", "+598", 8, 8},
    {"UZ", "Uzbekistan", "Republic of Uzbekistan", "+998", 9, 9},
    {"VU", "Vanuatu", "Republic of Vanuatu", "+678", 5, 7},
    {"VE", "Venezuela", "Bolivarian Republic of Venezuela", "+58", 10, 10},
    {"VN", "Vietnam", "Socialist Republic of Viet Nam", "+84", 9, 10},
    {"VG", "British Virgin Islands", "Virgin Islands, British", "+1284", 7, 7},
    {"VI", "U.S. Virgin Islands", "Virgin Islands of the United States", "+1340", 7, 7},
    {"WF", "Wallis & Futuna", "Territory of the Wallis and Futuna Islands", "+681", 6, 6},
    {"YE", "Yemen", "Republic of Yemen", "+967", 7, 9},
    {"ZM", "Zambia", "Republic of Zambia", "+260", 9, 9},
    {"ZW", "Zimbabwe", "Republic of Zimbabwe", "+263", 9, 9},
};

// Names in languages other than English, added to the rows they belong to.
struct ExtraName {
  // Has to equal the isoCode of a row in kRows exactly. An entry that matches no row is passed
  // over without an error, so a misspelt code shows up only as a missing name.
  const char* isoCode;
  // The key the name gets in CountryCode::localizedNames. It should not be "en": QMap::insert
  // replaces the value of an existing key, so the entry would take the place of the English name
  // set just before it.
  const char* language;
  const char* name;  // UTF-8
};

// One entry per row and language, so a country can appear several times with different languages.
// Here only Jordan gets a second name, and its map ends up with the keys "ar" and "en"; the other
// rows hold "en" alone.
constexpr ExtraName kExtraNames[] = {
    {"JO", "ar", "الأردن"},
};

// The flag is the pair of regional-indicator symbols matching the two ISO letters.
QString flagOf(const QString& isoCode) {
  QString flag;
  for (const QChar letter : isoCode) {
    // The regional indicators run from U+1F1E6 for A to U+1F1FF for Z in alphabetical order, so
    // the letter's distance from A picks the symbol. For "JO", J is 9 after A and gives U+1F1EF, O
    // is 14 after A and gives U+1F1F4. A lower-case j would be 41 after A and land on U+1F20F,
    // past the last indicator.
    const char32_t symbol = U'\U0001F1E6' + (letter.unicode() - u'A');
    // The symbol lies above U+FFFF and does not fit one QChar; fromUcs4 turns it into a surrogate
    // pair. The length 1 is passed because symbol is a single value with no terminator after it.
    flag += QString::fromUcs4(&symbol, 1);
  }
  // The flag of a two-letter code is four QChars long and has to stay whole, which is why the row
  // delegate draws it with Qt::ElideNone.
  return flag;
}

// Turns the plain tables into the Qt values the picker works with, one CountryCode per row and in
// the same order. It makes a new list on each call, so the rest of the program goes through
// countryCodes(), which calls it once.
QList<CountryCode> buildCountryCodes() {
  QList<CountryCode> codes;
  codes.reserve(std::size(kRows));
  for (const Row& row : kRows) {
    // A new object for each row: were it reused, the Arabic name of Jordan would stay in
    // localizedNames for every row after it. secondaryCode is not assigned below and so keeps its
    // empty default.
    CountryCode code;
    code.longName = QString::fromUtf8(row.longName);
    // Set before the loop over kExtraNames and the call to flagOf, as both read code.isoCode.
    code.isoCode = QString::fromLatin1(row.isoCode);
    // CountryCode::englishName() looks up exactly this key. Without it the lookup gives an empty
    // string, the row is drawn without a name and no search text finds it.
    code.localizedNames.insert(QStringLiteral("en"), QString::fromUtf8(row.englishName));
    // The whole extra table is scanned for each row, which stays cheap with its single entry and
    // happens once per run. A match does not end the loop, because later entries may hold further
    // languages for the same country.
    for (const ExtraName& extra : kExtraNames) {
      // QLatin1String makes this a comparison of the characters; the two isoCode pointers of the
      // tables could differ for equal text.
      if (code.isoCode == QLatin1String(extra.isoCode)) {
        code.localizedNames.insert(QString::fromLatin1(extra.language),
                                   QString::fromUtf8(extra.name));
      }
    }
    // Derived, not stored in kRows, so the flag cannot disagree with the code. The picker draws it
    // as text, and a font with flag glyphs shows the two symbols as one flag.
    code.flag = flagOf(code.isoCode);
    code.dialCode = QString::fromLatin1(row.dialCode);
    code.minNumberLength = row.minNumberLength;
    code.maxNumberLength = row.maxNumberLength;
    codes.append(code);
  }
  return codes;
}

}  // namespace

const CountryCode& emptyCountryCode() {
  // Default construction gives the empty row: the texts and the map start empty and both lengths
  // have the initialiser 0. Compare against it by value with operator==, since a copy has another
  // address.
  static const CountryCode empty;
  return empty;
}

// Hands out a reference to one list, which callers rely on: the picker and jordanCountryCode take
// begin and end in two separate calls, and those have to belong to the same list. A return by
// value would give iterators of two temporaries.
const QList<CountryCode>& countryCodes() {
  // The language guarantees that a local static is initialised once, even when several threads
  // arrive together; later calls just return it. As the list is const, references into it stay
  // valid until static objects are destroyed at exit.
  static const QList<CountryCode> codes = buildCountryCodes();
  return codes;
}

// Gives a reference to the row inside countryCodes(), not a copy. mainCountryCode() starts from
// it, so changing the Jordan row in kRows also changes what the telephone prefix shows at first.
const CountryCode& jordanCountryCode() {
  // The search runs once, on the first call, and its inner call builds the list if nothing has
  // done so yet. The result is dereferenced directly, so kRows has to keep a row with the code
  // "JO"; its position does not matter.
  static const CountryCode& jordan =
      *std::find_if(countryCodes().cbegin(), countryCodes().cend(),
                    [](const CountryCode& code) { return code.isoCode == QLatin1String("JO"); });
  return jordan;
}
