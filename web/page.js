// The page around the game: loads brakon.js, keeps the canvas at a whole-number scale, starts
// the game on the first click (which also lets the browser play its sounds) and, when the game
// has ended, shows a page that says so in the place of the picture.
(function() {
  'use strict';

  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var overlayText = document.getElementById('overlay-text');
  var ended = document.getElementById('ended');
  var best = document.getElementById('best');
  var controls = document.getElementById('controls');

  // The largest whole-number enlargement that fits the window with the controls line, or the
  // whole screen in full screen, where the controls line is hidden. A window or screen too
  // small for the picture itself gets it shrunk to fit, though never to nothing.
  var smallestScale = 0.25;
  function fitToWindow() {
    var spare = document.fullscreenElement ? 0 : controls.offsetHeight + 24;
    var fit = Math.min(window.innerWidth / 640, (window.innerHeight - spare) / 480);
    var scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, smallestScale);
    document.documentElement.style.setProperty('--scale', String(scale));
  }
  window.addEventListener('resize', fitToWindow);
  document.addEventListener('fullscreenchange', fitToWindow);
  fitToWindow();

  function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
  }

  // The game's picture and its controls give way to the ended page, back out of full screen.
  function showEnded(bestResults) {
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    stage.hidden = true;
    controls.hidden = true;
    if (bestResults) {
      best.textContent = 'Best game in this browser: ' +
          plural(bestResults.kills, 'kill', 'kills') + ', ' +
          plural(bestResults.points, 'point', 'points') + '.';
      best.hidden = false;
    }
    ended.hidden = false;
    document.getElementById('reload').focus();
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    overlay.hidden = true;
    document.getElementById('unsupported').hidden = false;
    return;
  }

  // The right button throws grenades, so the canvas has no context menu; F10 and F11 are the
  // game's keys, not the browser's.
  canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  document.addEventListener('keydown', function(event) {
    if (event.key === 'F10' || event.key === 'F11') event.preventDefault();
  });

  function start() {
    if (!overlay.classList.contains('ready')) return;
    overlay.hidden = true;
    canvas.focus();
    window.Module.startGame();
  }

  window.Module = {
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
    onRuntimeInitialized: function() {
      overlayText.textContent = 'Click to start';
      overlay.classList.add('ready');
    },
    onGameEnded: function(status, bestResults) {
      canvas.style.cursor = '';
      showEnded(bestResults);
    },
    onAbort: function() {
      overlay.hidden = false;
      overlay.classList.remove('ready');
      overlayText.textContent = 'The game could not be started.';
    },
  };

  overlay.addEventListener('click', start);
  overlay.addEventListener('keydown', function(event) {
    if (event.key === 'Enter' || event.key === ' ') start();
  });
  document.getElementById('reload').addEventListener('click', function() {
    window.location.reload();
  });

  var script = document.createElement('script');
  script.src = 'brakon.js';
  script.onerror = function() {
    overlayText.textContent = 'The game could not be loaded.';
  };
  document.body.appendChild(script);
})();
