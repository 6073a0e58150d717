// JavaScript the browser build links in (--js-library).
mergeInto(LibraryManager.library, {
  // SDL's Web Audio driver calls these two from its inline JavaScript, and nothing else
  // pulls them in; web_run.cpp calls this once so the linker keeps them.
  tapworks_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tapworks_keep_audio_helpers: function () {},
});
