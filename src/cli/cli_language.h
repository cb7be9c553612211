#pragma once

class AppLocalizations;

// Loads the language the app's window would show: the language remembered on the settings
// page, else the first supported one of the system's languages, else English.
void loadAppLanguage(AppLocalizations &texts);
