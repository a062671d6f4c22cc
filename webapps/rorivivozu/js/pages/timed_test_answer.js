// The answer or report page beside a timed test (a homework test or an exam paper):
// "返回测验" and Esc close it and go back to the test that opened it (or close the popup when
// it stands alone). A score handed over shows in its colour.
(function() {
  'use strict';
  var T = zav.timedTest;
  zav.$('back').addEventListener('click', T.backToTest);
  var result = zav.$('result');
  var score = result ? Number(result.textContent) : NaN;
  if (result && result.textContent.trim() && Number.isFinite(score))
    result.classList.add(zav.scoreClass(score));
  T.escapeGoesBack();
})();
