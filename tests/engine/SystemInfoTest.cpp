/*
 * Checks what the engine learns from the system it runs on: reachability from network interfaces,
 * the platform name, the language from locale variables, and opening web addresses with the
 * system's opener. The decisions are mostly tested as tables of plain values, while the tests that
 * need the real system read its interfaces, change the environment through EnvGuard, or put a fake
 * opener script first in PATH. The opener runs as a separate process, so those tests wait for a
 * file it leaves behind. Environment variables belong to the whole process, which is why each
 * guard must put them back before the next test.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/engine/Log.h"
#include "platform/engine/SystemInfo.h"
#include "tests/support/TestRuntime.h"

using Engine::NetworkInterface;
using Engine::NetworkReachability;
using Engine::SystemLanguage;

namespace {

// No value removes the variable, which is not the same as setting it to an empty text; the
// language tests need both.
void SetEnv(const std::string& p_name, const std::optional<std::string>& p_value) {
  p_value ? setenv(p_name.c_str(), p_value->c_str(), 1) : unsetenv(p_name.c_str());
}

// Sets environment variables for one test and puts the previous values back afterwards.
class EnvGuard {
 public:
  // Undone from last to first, so a name set twice ends with its first value. With A=x, then
  // Set(A, 1) and Set(A, 2), the saved values are x and 1: backwards restores 1 and then x,
  // forwards would leave 1.
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnv(it->first, it->second);
  }
  void Set(const std::string& p_name, const std::optional<std::string>& p_value) {
    const char* old = std::getenv(p_name.c_str());
    // Copied into a string before the change, because the pointer from getenv may no longer hold
    // the old text after setenv. A variable that did not exist is saved as nullopt and removed
    // again later.
    saved_.emplace_back(p_name, old ? std::optional<std::string>(old) : std::nullopt);
    SetEnv(p_name, p_value);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An executable shell script standing in for the system's opener.
void WriteScript(const std::filesystem::path& p_path, const std::string& p_body) {
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before anything can run it.
  std::ofstream(p_path) << "#!/bin/sh\n" << p_body;
  std::filesystem::permissions(p_path, std::filesystem::perms::owner_all);
}

// A usable interface: up, running and not loopback. Tests that need an unusable one clear a single
// flag afterwards.
NetworkInterface Up(std::string p_name, std::string p_address, int p_family = AF_INET) {
  return {std::move(p_name), p_family, std::move(p_address), true, true, false};
}

std::string ReadFile(const std::filesystem::path& p_path) {
  std::ifstream in(p_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks only at whether the file exists, not whether it is complete, so a script whose output is
// read must make it appear in one step.
bool WaitFor(const std::filesystem::path& p_path) {
  for (int i = 0; i < 250 && !std::filesystem::exists(p_path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // bounded polling: about 5 s
  }
  return std::filesystem::exists(p_path);
}

#if defined(__APPLE__)
// The fake script must carry the name the engine looks up in PATH, which differs by platform.
constexpr const char* kOpenerName = "open";
#else
constexpr const char* kOpenerName = "xdg-open";
#endif

// Every frame asks for the reachability; the interfaces are listed again at most once a second.
TEST(Reachability, IsReadAgainAtMostOnceASecond) {
  double now = 0;
  int reads = 0;
  NetworkReachability source = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Both the reader and the clock are lambdas over local variables, so the test moves time and
  // changes the network without waiting, and counts the real reads.
  Engine::ReachabilityCache cache(
      [&] {
        ++reads;
        return source;
      },
      [&] { return now; });
  EXPECT_EQ(cache.Get(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // The network changes right after the first read, but the 59 steps below only reach about 0.983
  // s, so the old answer must hold in each of them.
  source = NetworkReachability::NotReachable;
  for (int frame = 0; frame < 59; ++frame) {
    now += 1.0 / 60;
    EXPECT_EQ(cache.Get(), NetworkReachability::ReachableViaLocalAreaNetwork) << frame;
  }
  EXPECT_EQ(reads, 1);
  now += 1.0 / 60;  // a second after the first read
  EXPECT_EQ(cache.Get(), NetworkReachability::NotReachable);
  EXPECT_EQ(reads, 2);
  // The last read was at about 1 s, so the elapsed time is about -0.5 s. A plain "has a second
  // passed" test would keep the old answer until the clock came back to about 2 s.
  now = 0.5;  // a clock that went back reads again
  source = NetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_EQ(cache.Get(), NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(reads, 3);
}

TEST(Reachability, FollowsTheInterfacesThatCanCarryTraffic) {
  NetworkInterface loopback{"lo", AF_INET, "127.0.0.1", true, true, true};
  // This interface and the next differ from a usable one in a single flag, so each flag is shown
  // to be enough to rule it out.
  NetworkInterface wlanDown = Up("wlan0", "192.168.1.20");
  wlanDown.running = false;
  NetworkInterface adminDown = Up("eth0", "10.0.0.2");
  adminDown.up = false;
  struct Case {
    const char* what;
    std::vector<NetworkInterface> interfaces;
    NetworkReachability expected;
  };
  // An interface counts when it is up, running, not loopback and has an address that is neither
  // empty, all-zero nor link-local. The name, not the address, tells a carrier from a local
  // network: eth0 and pdp_ip0 both have a 2001:db8:: address here and give different answers. A
  // local network wins over a carrier in whichever order they are listed, hence the two mixed
  // rows.
  const std::vector<Case> cases{
      {"nothing", {}, NetworkReachability::NotReachable},
      {"only loopback", {loopback, {"lo", AF_INET6, "::1", true, true, true}}, NetworkReachability::NotReachable},
      {"wlan0 up", {loopback, Up("wlan0", "192.168.1.20")}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"wlan0 not running", {loopback, wlanDown}, NetworkReachability::NotReachable},
      {"eth0 down", {adminDown}, NetworkReachability::NotReachable},
      {"rmnet0 only", {loopback, Up("rmnet0", "100.64.3.7")}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"v4-rmnet_data0", {Up("v4-rmnet_data0", "192.0.0.4")}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"pdp_ip0 IPv6", {Up("pdp_ip0", "2001:db8::5", AF_INET6)}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"rmnet0 then wlan0",
       {Up("rmnet0", "100.64.3.7"), Up("wlan0", "192.168.1.20")},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"wlan0 then ccmni0",
       {Up("wlan0", "192.168.1.20"), Up("ccmni0", "100.64.3.7")},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"link-local IPv6 only",
       {Up("wlan0", "fe80::1c2d:3eff:fe4f:5a6b%wlan0", AF_INET6)},
       NetworkReachability::NotReachable},
      {"link-local IPv4 only", {Up("eth0", "169.254.10.20")}, NetworkReachability::NotReachable},
      {"global IPv6", {Up("eth0", "2001:db8::20", AF_INET6)}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"no address", {Up("wlan0", "")}, NetworkReachability::NotReachable},
      {"all-zero address", {Up("wlan0", "0.0.0.0")}, NetworkReachability::NotReachable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Engine::ReachabilityFromInterfaces(c.interfaces), c.expected) << c.what;
  }
}

TEST(SystemInfo, ListsTheLoopbackInterfaceOfThisMachine) {
  Engine::LogCapture capture;
  const std::vector<NetworkInterface> interfaces = Engine::ListNetworkInterfaces();
  bool found = false;
  for (const NetworkInterface& item : interfaces) {
    EXPECT_TRUE(item.family == AF_INET || item.family == AF_INET6) << item.name;
    EXPECT_FALSE(item.address.empty()) << item.name;
    // The other addresses depend on the machine, so they get only the general checks above; this
    // one is expected wherever the tests run.
    if (item.family == AF_INET && item.address == "127.0.0.1") {
      found = true;
      EXPECT_TRUE(item.loopback) << item.name;
      EXPECT_TRUE(item.up) << item.name;
    }
  }
  EXPECT_TRUE(found) << "no 127.0.0.1 among " << interfaces.size() << " addresses";
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0) << capture.Dump();
}

TEST(SystemInfo, PlatformNamesMatchTheirEnumerators) {
  using P = Engine::RuntimePlatform;
  for (const auto& [platform, name] : std::vector<std::pair<P, std::string>>{{P::LinuxPlayer, "LinuxPlayer"},
                                                                             {P::WindowsPlayer, "WindowsPlayer"},
                                                                             {P::OSXPlayer, "OSXPlayer"},
                                                                             {P::Android, "Android"},
                                                                             {P::IPhonePlayer, "IPhonePlayer"}}) {
    EXPECT_EQ(Engine::PlatformName(platform), name);
  }
#if defined(__linux__) && !defined(__ANDROID__)
  // Android defines __linux__ too, so it has to be excluded before expecting the desktop answer.
  EXPECT_EQ(Engine::DetectPlatform(), P::LinuxPlayer);
#endif
}

TEST(Language, FromLocaleText) {
  // Letter case and the choice of "-" or "_" make no difference, and an encoding or "@" suffix is
  // ignored. For Chinese a script beats the region: zh_HK is Traditional, but zh-Hans-HK is
  // Simplified. C and POSIX count as English, while an empty or unrecognised text gives Unknown.
  const std::vector<std::pair<const char*, SystemLanguage>> cases{
      {"fr_FR.UTF-8", SystemLanguage::French},
      {"de-DE", SystemLanguage::German},
      {"pt_BR", SystemLanguage::Portuguese},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh_HK.Big5", SystemLanguage::ChineseTraditional},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh_Hant_TW", SystemLanguage::ChineseTraditional},
      {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},
      {"ja_JP", SystemLanguage::Japanese},
      {"pl_PL", SystemLanguage::Polish},
      {"es_ES", SystemLanguage::Spanish},
      {"it_IT", SystemLanguage::Italian},
      {"EN_us", SystemLanguage::English},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::Unknown},
      {"garbage", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(Engine::SystemLanguageFromLocale(locale), expected)
        << locale << " gave " << Engine::SystemLanguageName(Engine::SystemLanguageFromLocale(locale));
  }
}

TEST(Language, NamesMatchTheirEnumerators) {
  for (const auto& [language, name] :
       std::vector<std::pair<SystemLanguage, std::string>>{{SystemLanguage::Afrikaans, "Afrikaans"},
                                                           {SystemLanguage::French, "French"},
                                                           {SystemLanguage::SerboCroatian, "SerboCroatian"},
                                                           {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
                                                           {SystemLanguage::Hindi, "Hindi"},
                                                           {SystemLanguage::Unknown, "Unknown"}}) {
    EXPECT_EQ(Engine::SystemLanguageName(language), name);
  }
}

// LANGUAGE comes first, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a list split at colons
// whose empty entries are skipped, so ":pl" gives Polish. An empty variable counts as unset: in
// the third row the empty LANGUAGE gives way to LC_ALL and the result is Italian. With nothing set
// the answer is English, not the Unknown that an empty locale text gives.
TEST(Language, DetectedFromTheEnvironmentInPriorityOrder) {
  using Env = std::optional<std::string>;
  struct Case {
    Env language, lcAll, lcMessages, lang;
    SystemLanguage expected;
  };
  const std::vector<Case> cases{
      {"de_DE:fr_FR", "it_IT.UTF-8", "es_ES", "ja_JP", SystemLanguage::German},
      {":pl", std::nullopt, std::nullopt, "ja_JP", SystemLanguage::Polish},
      {"", "it_IT.UTF-8", "es_ES", "ja_JP", SystemLanguage::Italian},
      {std::nullopt, std::nullopt, "es_ES", "ja_JP", SystemLanguage::Spanish},
      {std::nullopt, "", "", "ja_JP.UTF-8", SystemLanguage::Japanese},
      {std::nullopt, std::nullopt, std::nullopt, "zh_TW", SystemLanguage::ChineseTraditional},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, SystemLanguage::English},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so the old values are back before the next one. All four variables
    // are set or removed every time, which keeps the machine's own locale out of the result.
    EnvGuard env;
    env.Set("LANGUAGE", c.language);
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(Engine::DetectSystemLanguage(), c.expected)
        << "LANGUAGE=" << c.language.value_or("(unset)") << " LANG=" << c.lang.value_or("(unset)");
  }
}

TEST(Url, OnlyAbsoluteWebAddressesAreOpenable) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://example.org/karaoke?room=12", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/", true},
      {"https://user@[2001:db8::1]:8443/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-a", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://x y", false},
      {"https://host/\n", false},
      {std::string("https://host/\0", 14), false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(Engine::IsOpenableUrl(url), expected) << url;
}

TEST(Url, OpeningARefusedAddressFailsWithOneErrorNamingTheReason) {
  Testing::TempDir dir;
  EnvGuard env;
  env.Set("PATH", dir.path().string());  // no real opener is reachable even if the refusal broke
  // The last address is refused for its space but also carries a token, so the error must give the
  // reason without quoting the query. The capture is made inside the loop, which makes the count
  // of one hold for each address.
  for (const char* url : {"file:///etc/passwd", "-a", "https://x y?token=secret"}) {
    Engine::LogCapture capture;
    EXPECT_FALSE(Engine::OpenUrlWithSystem(url)) << url;
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1) << capture.Dump();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "refused"), 1) << capture.Dump();
    EXPECT_FALSE(capture.Contains("secret")) << capture.Dump();
  }
}

#if (defined(__linux__) && !defined(__ANDROID__)) || (defined(__APPLE__) && !TARGET_OS_IPHONE)
// The address itself is openable, so the error can only come from the opener, which an empty
// folder as the whole PATH makes impossible to find.
TEST(Url, AMissingOpenerFailsWithOneErrorWithoutTheQuery) {
  Testing::TempDir emptyDir;
  EnvGuard env;
  env.Set("PATH", emptyDir.path().string());
  Engine::LogCapture capture;
  EXPECT_FALSE(Engine::OpenUrlWithSystem("https://example.invalid/join?token=secret"));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1) << capture.Dump();
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error, kOpenerName), 1) << capture.Dump();
  EXPECT_FALSE(capture.Contains("secret")) << capture.Dump();
}

TEST(Url, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  Testing::TempDir dir;
  const std::filesystem::path argvFile = dir / "argv";
  const std::string out = "'" + argvFile.string() + ".tmp'";
  // The script writes the number of its arguments and then each one on its own line. It writes to
  // a .tmp file and renames it at the end, so WaitFor never sees a half-written result.
  WriteScript(dir / kOpenerName, R"(printf '%s\n' "$#" > )" + out + "\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " +
                                     out + "; done\nmv " + out + " '" + argvFile.string() + "'\n");
  EnvGuard env;
  // The script's folder goes first to win over a real opener; the rest of PATH stays because the
  // script needs mv.
  env.Set("PATH", dir.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));

  // Every metacharacter below would make a shell run a command or split the argument.
  const std::string marker = (dir / "pwned").string();
  // ${IFS} stands where a shell command would need a space, since a real space would get the
  // address refused before any opener ran.
  const std::string url = "https://example.invalid/?a=1;touch%20/tmp/pwned&b=$(id)&c=$(touch${IFS}" + marker +
                          ")&d=`touch${IFS}" + marker + "`|tee${IFS}" + marker;
  ASSERT_TRUE(Engine::IsOpenableUrl(url));
  Engine::LogCapture capture;
  ASSERT_TRUE(Engine::OpenUrlWithSystem(url)) << capture.Dump();
  ASSERT_TRUE(WaitFor(argvFile)) << "the fake opener never ran";
  // The leading 1 shows that the address was not split, and the text after it that nothing in it
  // was expanded.
  EXPECT_EQ(ReadFile(argvFile), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0) << capture.Dump();
}

#if defined(__linux__)
// Children of this process, running or exited but never waited for.
int ChildProcesses() {
  int children = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Many entries of /proc are not processes and have no stat file, and a process can end while
    // the folder is being listed; both are skipped.
    if (!std::getline(stat, line)) continue;
    // The program name stands in parentheses and may itself hold spaces or ")", so the fields are
    // counted from the last one. From "12 (a) b) S 7" this leaves " S 7": state S, parent 7.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid()) ++children;
  }
  return children;
}

TEST(Url, AFinishedOpenerIsReapedByTheNextCall) {
  Testing::TempDir dir;
  const std::filesystem::path doneFile = dir / "done";
  // Uses only what the shell has built in, because PATH below holds nothing but this folder.
  WriteScript(dir / kOpenerName, ": > '" + doneFile.string() + "'\n");
  EnvGuard env;
  env.Set("PATH", dir.path().string());
  ASSERT_TRUE(Engine::OpenUrlWithSystem("https://example.invalid/"));
  ASSERT_TRUE(WaitFor(doneFile));
  // An unreaped opener stays a child (a zombie) for ever; a reaped one disappears.
  int children = ChildProcesses();
  // The file shows that the script ran, not that it has exited, so one call may come too early to
  // reap it. The empty address starts no new child, which lets the count fall to 0. Every child of
  // the test process is counted, including one left by an earlier test.
  for (int i = 0; i < 250 && children > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Engine::OpenUrlWithSystem(""));  // refused, but it still reaps
    children = ChildProcesses();
  }
  EXPECT_EQ(children, 0);
}
#endif
#endif

}  // namespace
