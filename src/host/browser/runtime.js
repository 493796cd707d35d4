// The game's life on a page, put at the start of brakon.js (--pre-js).
//
// The page calls Module.startGame() once the player has clicked (browsers let a page play
// sound only after that). The best results live in the browser's storage (src/host/browser/
// page.js); the game's copy of them is the score file in its current directory, made from the
// storage before anything is loaded. The game saves whenever a finished game has been folded in,
// and this page asks it to whenever the page is hidden or left, so that a reload, a closed tab or
// another address loses nothing. When the game has ended, Module.onGameEnded(status, results)
// tells the page: results.best is the best game as stored ({kills, points}, or null),
// results.kept says whether the storage took this run's results (true), could not be used at
// all ('unavailable'), holds a value that is no record, which is left alone ('not a record'), or
// refused them ('failed').

(function() {
  var saveDir = '/save';
  var scoreFile = saveDir + '/brakon.scores';
  var started = false;
  var ended = false;

  // Once the page has said why the best results are not kept, what the game itself reports
  // about its score file follows as information.
  var gameErr = Module['printErr'] || console.warn.bind(console);
  Module['printErr'] = function(text) {
    if (BrakonScores.warned && /highscore/i.test(text)) {
      console.info(text);
    } else {
      gameErr(text);
    }
  };

  // The score file is only ever overwritten in place, never created: the page makes it, with
  // the stored record or the empty one, four zero bytes (or, for a stored value that is no
  // record, a file that holds none).
  function makeScoreFile() {
    FS.mkdir(saveDir);
    FS.chdir(saveDir);
    var stored = BrakonScores.read();
    if (!stored) {
      BrakonScores.warnOnce('Best results cannot be kept in this browser: its storage is not ' +
                            'available to this page (' +
                            BrakonScores.reasonOf(BrakonScores.problem) + ').');
    }
    FS.writeFile(scoreFile, stored || new Uint8Array(4));
  }

  // The record as the storage holds it now.
  function storedBestResults() {
    var storage = BrakonScores.storage();
    if (!storage || storage.getItem(BrakonScores.key) === null) return null;
    var bytes = BrakonScores.read();
    if (!bytes || bytes.length !== 4) return null;
    return {kills: bytes[0] << 8 | bytes[1], points: bytes[2] << 8 | bytes[3]};
  }

  function keptResults() {
    if (!BrakonScores.storage()) return 'unavailable';
    if (BrakonScores.notRecord) return 'not a record';
    return BrakonScores.lastStore === null || BrakonScores.lastStore === true ? true : 'failed';
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], makeScoreFile);

  // The samples are decoded by Web Audio when the game loads them, from the packed bytes.
  Module['noAudioDecoding'] = true;

  // Runs after the exit handler has saved the best results.
  var pageOnExit = Module['onExit'];
  Module['onExit'] = function(status) {
    ended = true;
    if (pageOnExit) pageOnExit(status);
    if (Module['onGameEnded']) {
      Module['onGameEnded'](status, {best: storedBestResults(), kept: keptResults()});
    }
  };

  // The frame loop returns to main long after main first gave control back to the page; the
  // process exit, with the exit handler, follows that return.
  function endProcess(status) {
    try {
      _emscripten_force_exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }

  Module['startGame'] = function() {
    if (started) return;
    started = true;
    callMain(Module['arguments'] || []);
    if (Asyncify.currData) {
      Asyncify.whenDone().then(endProcess, function(error) {
        gameErr('The game stopped: ' + error);
      });
    }
  };

  // The game sleeps between frames whenever the page runs this; the save is complete, in the
  // browser's storage, before it returns. Nothing is tried where nothing can be kept.
  function keepResults() {
    if (!started || ended || ABORT || !BrakonScores.storage()) return;
    Module['_brakon_web_keep_results']();
  }
  window.addEventListener('pagehide', keepResults);
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') keepResults();
  });
})();
