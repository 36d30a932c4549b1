#pragma once

// Registers every component type of the app shell (sound service, services, splash, loading,
// main menu, level selection, cross promotion, house adverts, outlined captions).
void registerShellTypes();
