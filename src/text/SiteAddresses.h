#pragma once

#include <string>

namespace truco {

// The two web pages the main menu opens, each in a Portuguese and an English version. They are
// settings of the deployment; the defaults are the project's own pages.
struct SiteAddresses {
    std::string GamePagePortuguese = "https://truco-paulista.example/pt/jogo";
    std::string GamePageEnglish = "https://truco-paulista.example/en/game";
    std::string HomePagePortuguese = "https://truco-paulista.example/pt/";
    std::string HomePageEnglish = "https://truco-paulista.example/en/";
};

}  // namespace truco
