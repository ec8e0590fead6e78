/*
 * Turns what a host reports about itself into text fit to show: a shortened caption for the screen
 * and a longer form for the log.
 */
#include "screens/HostCaption.h"

#include "platform/engine/PrintableText.h"

std::string HostCaption(std::string_view p_name, std::size_t p_maxChars) {
  return Engine::DisplayText(p_name, p_maxChars);
}

std::string DeviceText(const Haldor::Network::Client::IConsole& p_device) {
  return Engine::PrintableText(p_device.Name(), 64) + " (" + Engine::PrintableText(p_device.HardwareId(), 32) +
         ") at " + Engine::PrintableText(p_device.Host(), 64);
}
