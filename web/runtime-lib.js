// Runtime helpers that SDL's browser audio calls by name, which this emscripten includes only when
// some library function asks for them. The game calls bloom_web_keep_runtime() once at start.
mergeInto(LibraryManager.library, {
  bloom_web_keep_runtime__deps: ["$autoResumeAudioContext", "$dynCall"],
  bloom_web_keep_runtime: function () {},
});
