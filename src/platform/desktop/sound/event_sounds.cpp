#include "platform/desktop/sound/event_sounds.h"

#include <canberra.h>
#include <dlfcn.h>

#include <cstdlib>
#include <utility>

namespace {

// Loaded, not linked: binding libcanberra and the decoders it needs would cost every start of
// the program, for a sound that may never be asked for (bench/README.md has the figure).
constexpr const char* LibraryFile = "libcanberra.so.0";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// The functions of libcanberra the program calls, from the library loaded at the first play.
class EventSounds::Library {
 public:
  explicit Library(void* handle) : handle_(handle) {
    Resolve("ca_context_create", create);
    Resolve("ca_context_destroy", destroy);
    Resolve("ca_context_set_driver", setDriver);
    Resolve("ca_context_change_props", changeProps);
    Resolve("ca_context_open", open);
    Resolve("ca_context_play", play);
  }
  ~Library() { dlclose(handle_); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Complete() const {
    return create != nullptr && destroy != nullptr && setDriver != nullptr &&
           changeProps != nullptr && open != nullptr && play != nullptr;
  }

  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_destroy) destroy = nullptr;
  decltype(&ca_context_set_driver) setDriver = nullptr;
  decltype(&ca_context_change_props) changeProps = nullptr;
  decltype(&ca_context_open) open = nullptr;
  decltype(&ca_context_play) play = nullptr;

 private:
  template <typename Function>
  void Resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
  }

  void* handle_;
};

// A libcanberra context, open on the sound server from the first play on.
class EventSounds::Connection {
 public:
  Connection(const Library& library, ca_context* context) : library_(library), context_(context) {}
  ~Connection() { library_.destroy(context_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ca_context* Context() const { return context_; }

 private:
  const Library& library_;
  ca_context* context_;
};

EventSounds::EventSounds(std::string applicationName, std::string applicationId)
    : applicationName_(std::move(applicationName)), applicationId_(std::move(applicationId)) {}

EventSounds::~EventSounds() = default;

bool EventSounds::Play(const char* eventId, const char* description) {
  if (!Open()) return false;
  // Kept by the server after the first play, so that later plays send it nothing but the name.
  const int played = library_->play(connection_->Context(), 0, CA_PROP_EVENT_ID, eventId,
                                    CA_PROP_EVENT_DESCRIPTION, description,
                                    CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
  if (played == CA_SUCCESS) return true;
  // A context whose server went away stays without one: connect afresh at the next play. A
  // sound the theme lacks stays missing, whatever the connection.
  if (played != CA_ERROR_NOTFOUND) connection_.reset();
  return false;
}

bool EventSounds::Open() {
  if (!loadTried_) {
    loadTried_ = true;
    // Never unloaded: libcanberra keeps state of its own (its lookup cache) to the end.
    if (void* handle = dlopen(LibraryFile, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) {
      auto library = std::make_unique<Library>(handle);
      if (library->Complete()) library_ = std::move(library);
    }
  }
  if (library_ == nullptr) return false;
  if (connection_ != nullptr) return true;
  ca_context* context = nullptr;
  if (library_->create(&context) != CA_SUCCESS) return false;
  connection_ = std::make_unique<Connection>(*library_, context);
  // A sound server only, unless the user chose otherwise: the ALSA driver writes its errors to
  // standard error where there is no sound card, and takes the card from other programs.
  if (!IsSet("CANBERRA_DRIVER")) library_->setDriver(context, "pulse");
  // The desktop shows the sound as this program's, with its name and icon.
  library_->changeProps(context, CA_PROP_APPLICATION_NAME, applicationName_.c_str(), nullptr);
  if (!applicationId_.empty()) {
    library_->changeProps(context, CA_PROP_APPLICATION_ID, applicationId_.c_str(),
                          CA_PROP_APPLICATION_ICON_NAME, applicationId_.c_str(), nullptr);
  }
  // Whether a server that is not running gets started (libpulse's autospawn) is the user's
  // client.conf to say; Debian says no where the session starts one on demand.
  if (library_->open(context) == CA_SUCCESS) return true;
  connection_.reset();
  return false;
}
