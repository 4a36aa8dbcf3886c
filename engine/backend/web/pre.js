// Runs before the program: the page's address turned into switches, and the save folder
// mounted on IndexedDB and read back before main() looks for a profile.

// Only these switches may come from the address (?level=1&autoplay&seed=7): a link can start a
// battle or replay a seed, but never choose folders or files.
Module['arguments'] = (function() {
  var allowed = {level: true, seed: true, frames: true, autoplay: false, challenge: false}; // name -> takes a value
  var args = [];
  var query = new URLSearchParams(window.location.search);
  query.forEach(function(value, name) {
    if (!Object.prototype.hasOwnProperty.call(allowed, name)) {
      console.warn('skarnwell: the page ignores the address parameter "' + name + '"');
      return;
    }
    args.push('--' + name);
    if (allowed[name]) args.push(value);
  });
  return args;
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // The engine's save folder is $XDG_DATA_HOME/skarnwell/: put it on the persistent mount.
  var root = '/persist';
  ENV['XDG_DATA_HOME'] = root;
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency('skarnwell-saves');
  FS.syncfs(true, function(err) {
    // Without IndexedDB (some private windows) the game still plays; progress lasts the visit.
    if (err) console.warn('skarnwell: saves are not kept by this browser (' + err + ')');
    removeRunDependency('skarnwell-saves');
  });
});
