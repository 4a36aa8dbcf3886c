// The page's side of the web platform: Web Audio, the copy of the saves to IndexedDB, the back
// gesture, and the few page facts the C++ side asks for. Linked with --js-library.
var SkarnwellLibrary = {
  $SK: {
    ctx: null,
    unlocked: false,
    pageHidden: false,
    buffers: {},   // file -> AudioBuffer, a pending Promise, or null (could not be decoded)
    music: null,   // the one music voice
    effects: {},   // id -> voice
    effectsPaused: false,
    syncing: false,
    syncAgain: false,
    warned: {},

    syncSoon: null,

    // Copies the save folder to IndexedDB now. One copy at a time; saves made meanwhile go
    // out with one more copy after it.
    syncNow: function() {
      if (SK.syncSoon) { clearTimeout(SK.syncSoon); SK.syncSoon = null; }
      if (SK.syncing) { SK.syncAgain = true; return; }
      SK.syncing = true;
      Module['skarnwellStoring'] = true;
      FS.syncfs(false, function(err) {
        SK.syncing = false;
        if (err) SK.warnOnce('sync', 'the saves could not be stored in the browser (' + err + ')');
        if (SK.syncAgain) {
          SK.syncAgain = false;
          SK.syncNow();
        } else {
          // For the page and its tests: how many copies went out, and none is under way.
          Module['skarnwellStored'] = (Module['skarnwellStored'] || 0) + 1;
          Module['skarnwellStoring'] = false;
        }
      });
    },

    warnOnce: function(key, text) {
      if (SK.warned[key]) return;
      SK.warned[key] = true;
      console.warn('skarnwell: ' + text);
    },

    // Browsers keep audio muted until the player touches the page: the first touch, click or
    // key resumes the context, and arms the back gesture (a history entry pushed without a
    // gesture would be skipped by the browser's own back).
    onFirstGesture: function() {
      if (SK.unlocked) return;
      SK.unlocked = true;
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.removeEventListener(type, SK.onFirstGesture, true);
      });
      SK.resumeContext();
      SK.armBack();
    },

    resumeContext: function() {
      if (SK.ctx && SK.unlocked && !SK.pageHidden && SK.ctx.state !== 'running') {
        SK.ctx.resume().catch(function() {});
      }
    },

    armBack: function() {
      if (!window.history || !history.pushState) return;
      history.pushState({skarnwell: true}, '');
      window.addEventListener('popstate', function() {
        // Back reached the entry below ours: the game's back key, or leave the page when
        // nothing in the game listens for it.
        if (_skarnwell_web_back()) history.pushState({skarnwell: true}, '');
        else history.back();
      });
    },

    load: function(file) {
      if (file in SK.buffers) return SK.buffers[file];
      var bytes;
      try {
        bytes = FS.readFile(file);
      } catch (e) {
        SK.warnOnce('read:' + file, 'cannot read sound ' + file);
        SK.buffers[file] = null;
        return null;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var pending = new Promise(function(resolve) {
        // The callback form: older Safari has no promise from decodeAudioData.
        SK.ctx.decodeAudioData(copy, resolve, function() { resolve(null); });
      }).then(function(buffer) {
        if (!buffer) SK.warnOnce('decode:' + file, 'cannot decode sound ' + file);
        SK.buffers[file] = buffer;
        return buffer;
      });
      SK.buffers[file] = pending;
      return pending;
    },

    // A voice is one sound: music or an effect. It can be paused (stopped, its position kept)
    // and resumed from there, which Web Audio's one-shot sources cannot do themselves.
    makeVoice: function(file, loop, rate, pan, gain) {
      return {file: file, loop: loop, rate: rate, pan: pan, gain: gain, offset: 0, src: null, gainNode: null,
              startedAt: 0, paused: false, ended: false};
    },

    startVoice: function(v) {
      var buffer = SK.buffers[v.file];
      if (!(buffer instanceof AudioBuffer) || v.ended) return false;
      var ctx = SK.ctx;
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = v.loop;
      src.playbackRate.value = v.rate;
      var g = ctx.createGain();
      g.gain.value = v.gain;
      src.connect(g);
      if (v.pan && ctx.createStereoPanner) {
        var p = ctx.createStereoPanner();
        p.pan.value = v.pan;
        g.connect(p);
        p.connect(ctx.destination);
      } else {
        g.connect(ctx.destination);
      }
      var offset = buffer.duration > 0 ? v.offset % buffer.duration : 0;
      src.onended = function() {
        if (v.src === src && !v.paused) { v.ended = true; v.src = null; }
      };
      src.start(0, offset);
      v.src = src;
      v.gainNode = g;
      v.startedAt = ctx.currentTime - offset / v.rate;
      return true;
    },

    stopVoice: function(v, keepPosition) {
      if (!v.src) return;
      if (keepPosition) v.offset = (SK.ctx.currentTime - v.startedAt) * v.rate;
      var src = v.src;
      v.src = null;
      try { src.stop(); } catch (e) {}
      src.disconnect();
    },
  },

  skarnwell_web_install__deps: ['$SK', '$FS'],
  skarnwell_web_install: function() {
    ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, SK.onFirstGesture, true);
    });
    // Whether the page may be heard yet ('suspended' until the first gesture), for tests.
    Module['skarnwellAudioState'] = function() { return SK.ctx ? SK.ctx.state : 'none'; };
    // A tab being closed or hidden gets one more chance to store the saves, at once.
    window.addEventListener('pagehide', function() { SK.syncNow(); });
  },

  skarnwell_web_persist__deps: ['$SK', '$FS'],
  skarnwell_web_persist: function() {
    // Called after each save: the copy starts once the frame that saved is over, so the files
    // one change writes together (and the pending-saves file it removes again) reach
    // IndexedDB in one transaction, as they stand at the end of the change.
    Module['skarnwellStoring'] = true;
    if (SK.syncSoon) return;
    SK.syncSoon = setTimeout(function() {
      SK.syncSoon = null;
      SK.syncNow();
    }, 0);
  },

  skarnwell_web_first_frame: function() {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },

  skarnwell_web_set_paused__deps: ['$SK'],
  skarnwell_web_set_paused: function(paused) {
    SK.pageHidden = !!paused;
    // A hidden tab may be closed without another word: its saves go out now.
    if (paused) SK.syncNow();
    if (!SK.ctx) return;
    if (paused) SK.ctx.suspend().catch(function() {});
    else SK.resumeContext();
  },

  skarnwell_web_canvas_left: function() {
    return document.getElementById('canvas').getBoundingClientRect().left;
  },
  skarnwell_web_canvas_top: function() {
    return document.getElementById('canvas').getBoundingClientRect().top;
  },

  skarnwell_audio_open__deps: ['$SK'],
  skarnwell_audio_open: function() {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    try {
      SK.ctx = new Ctx();
    } catch (e) {
      return 0;
    }
    SK.resumeContext();
    return 1;
  },

  skarnwell_audio_close__deps: ['$SK'],
  skarnwell_audio_close: function() {
    if (SK.ctx) SK.ctx.close();
    SK.ctx = null;
  },

  skarnwell_audio_load__deps: ['$SK'],
  skarnwell_audio_load: function(file) {
    SK.load(UTF8ToString(file));
  },

  skarnwell_audio_music_play__deps: ['$SK'],
  skarnwell_audio_music_play: function(file, loop, volume) {
    if (SK.music) SK.stopVoice(SK.music, false);
    var v = SK.makeVoice(UTF8ToString(file), !!loop, 1, 0, volume);
    SK.music = v;
    // Music waits for its decoding, and starts then if it is still wanted.
    var loaded = SK.load(v.file);
    if (loaded && loaded.then) {
      loaded.then(function() { if (SK.music === v && !v.paused) SK.startVoice(v); });
    } else {
      SK.startVoice(v);
    }
  },

  skarnwell_audio_music_stop__deps: ['$SK'],
  skarnwell_audio_music_stop: function() {
    if (SK.music) SK.stopVoice(SK.music, false);
    SK.music = null;
  },

  skarnwell_audio_music_pause__deps: ['$SK'],
  skarnwell_audio_music_pause: function(paused) {
    var v = SK.music;
    if (!v) return;
    if (paused && !v.paused) {
      v.paused = true;
      SK.stopVoice(v, true);
    } else if (!paused && v.paused) {
      v.paused = false;
      SK.startVoice(v);
    }
  },

  skarnwell_audio_music_volume__deps: ['$SK'],
  skarnwell_audio_music_volume: function(volume) {
    var v = SK.music;
    if (!v) return;
    v.gain = volume;
    if (v.gainNode) v.gainNode.gain.value = volume;
  },

  skarnwell_audio_effect_play__deps: ['$SK'],
  skarnwell_audio_effect_play: function(id, file, loop, pitch, pan, gain) {
    // An effect is of its moment: one asked for while the page is still silent, or before its
    // sound is decoded, is dropped rather than heard late.
    if (!SK.ctx || SK.ctx.state !== 'running' || SK.effectsPaused) return;
    var v = SK.makeVoice(UTF8ToString(file), !!loop, pitch, pan, gain);
    if (!(SK.buffers[v.file] instanceof AudioBuffer)) {
      SK.load(v.file);
      return;
    }
    if (SK.startVoice(v)) SK.effects[id] = v;
    for (var key in SK.effects) if (SK.effects[key].ended) delete SK.effects[key];
  },

  skarnwell_audio_effect_stop__deps: ['$SK'],
  skarnwell_audio_effect_stop: function(id) {
    var v = SK.effects[id];
    if (!v) return;
    SK.stopVoice(v, false);
    delete SK.effects[id];
  },

  skarnwell_audio_effects_stop__deps: ['$SK'],
  skarnwell_audio_effects_stop: function() {
    for (var key in SK.effects) SK.stopVoice(SK.effects[key], false);
    SK.effects = {};
  },

  skarnwell_audio_effects_pause__deps: ['$SK'],
  skarnwell_audio_effects_pause: function(paused) {
    SK.effectsPaused = !!paused;
    for (var key in SK.effects) {
      var v = SK.effects[key];
      if (v.ended) continue;
      if (paused && !v.paused) { v.paused = true; SK.stopVoice(v, true); }
      else if (!paused && v.paused) { v.paused = false; SK.startVoice(v); }
    }
  },
};

mergeInto(LibraryManager.library, SkarnwellLibrary);
