#include "app/tavr2.h"
#include "app/texts.h"

#include "toolkit/qt/messagebox.h"

#include <iterator>

std::string texts::MonthOf(std::string_view date)
{
    const bool digits = date.size() == 10 && date[4] == '-' && date[7] == '-' && date[5] >= '0' && date[5] <= '9' &&
                        date[6] >= '0' && date[6] <= '9';
    const int month = digits ? (date[5] - '0') * 10 + (date[6] - '0') : 0;
    if (month < 1 || month > static_cast<int>(std::size(kMonths)))
        return std::string(date);
    return std::string(kMonths[month - 1]) + ' ' + std::string(date.substr(0, 4));
}

std::string texts::AboutText()
{
    return "Lëtzebuerger Uertschafte Quiz.\r\n"
           "Errode vum lëtzebuerger oder däitschen a franséische Numm, vun der Gemeng, dem Kanton oder dem "
           "Landesdeel.\r\n\r\n"
           "Versioun " TAVR2_VERSION ", " +
           MonthOf(TAVR2_RELEASE_DATE);
}

void TfTavr2::mHelpAboutClick(QObject*) { toolkit::ShowInformation(this, texts::kAboutCaption, texts::AboutText()); }

void TfTavr2::mQuizExitClick(QObject*) { close(); }
