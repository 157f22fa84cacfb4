! Expected microstructure files of microstructure_file_test.cpp: the 2theta heading laid out
! line by line, the averages of size and strain, and the blocks written when no reflection
! is broadened; written by gfortran.
program microstructure_file
  implicit none
  character(len=164) :: name = 'Yttrium oxide, cubic phase of the size-strain round robin'
  character(len=512) :: code = 'mic'
  character(len=70) :: date = '    Date: 27/12/2026  Time: 13:40:00.000'
  double precision :: mean, spread
  open(1, file='mic_averages.txt', status='replace')
  call heading(1)
  mean = 300d0 / 3; spread = sqrt(abs(30800d0 / 3 - mean * mean))
  write(1, '(/,2(A,F9.2),A)') '  Average apparent size   and standard deviation (anisotropy): ', real(mean), ' (', real(spread), ')'
  mean = 10.5d0 / 2; spread = sqrt(abs(55.25d0 / 2 - mean * mean))
  write(1, '(2(A,F9.4),A)') '  Average maximum strain and standard deviation (anisotropy): ', real(mean), ' (', real(spread), ')'
  close(1)
  open(1, file='mic_no_broadening.txt', status='replace')
  call heading(1)
  write(1, '(/,A)') '  Average apparent size cannot be calculated (no size broadening)! '
  write(1, '(A)') '  Possible reasons: (1) The broadening of reflections is resolution limited'
  write(1, '(A)') '                    (2) No size parameter has been refined'
  write(1, '(A)') '                    (3) The resolution function is not properly given'
  write(1, '(/,A)') '  Average apparent strain cannot be calculated! '
  write(1, '(A)') '  Possible reasons: (1) The broadening of reflections is resolution limited'
  write(1, '(A)') '                    (2) No strain parameter has been refined'
  write(1, '(A)') '                    (3) The resolution function is not properly given'
  close(1)
contains
  subroutine heading(u)
    integer, intent(in) :: u
    write(u, '(A)') '!  MICRO-STRUCTURAL ANALYSIS FROM REFINORA (still under development!)'
    write(u, '(A)') '!  =================================================================='
    write(u, '(2(A,I3),1X,A30)') '!  Pattern No:', 1, ' Phase No: ', 2, name
    write(u, '(A,A)') '!  Code of RCF-file: ', code
    write(u, '(A,A)') '!  Date and Time   : ', date
    write(u, '(A)') '!  Micro-structural analysis based in the parameters used in the input control file RCF'
    write(u, '(A,A)') '!  The values are given for each individual reflection in order to take into account', &
      ' eventual anisotropic broadening'
    write(u, '(A,A)') '!  In some cases the comment "<- Resolution limited" appears, this means that the ', &
      'reflection is not broadened'
    write(u, '(A)') '!  In such a case the items are: s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk'
    write(u, '(A)') '!  If negative values for HG^2 or HL are calculated, the resolution may be wrong'
    write(u, '(A)') '!   '
    write(u, '(A)') '!  A summary of Micro-structural model is given at the end of the file.'
    write(u, '(A)') '!  FWHM (HG, HL, ...) are given in the same unit as that of the scattering variable'
    write(u, '(A)') '!  Integral breadths (Beta) are given in reciprocal lattice units (1/angstroms) x 1000'
    write(u, '(A)') '!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)'
    write(u, '(A)') '!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)'
    write(u, '(A)') '!  The strain here correspond to 1/4 of the apparent strain defined by Stokes and Wilson'
    write(u, '(A)') '!  It is the so-called Maximum (upper limit) strain, related by a constant factor to the '
    write(u, '(A)') '!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e '
    write(u, '(A)') '!'
    write(u, '(A)') '!  An apparent size equal to 99999 means no size broadening'
    write(u, '(A)') '!  The following items are output:'
    write(u, '(A)') '!     s=1/d : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM    '
    write(u, '(A)') '!                                    HLo, HLi: observed and instrumental Lorentzian FWHM    '
    write(u, '(A)') '!     betaG, betaL, beta: Gaussian, Lorentzian and total Sample Integral Breadth   '
    write(u, '(A)') '!      '
    write(u, '(A)') '!     "beta" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)  '
    write(u, '(A)') '!     For internal calculations we use beta_TCH  (see below)  '
    write(u, '(A)') '!      '
    write(u, '(A,A)') '!     betaVo, HpVo,  eta: Integral Breadth, FWHM and eta values of the total observed', &
      ' pseudo-Voigt profile '
    write(u, '(A)') '!      '
    write(u, '(A)') '!     The apparent sizes/strains are calculated for each reflection using the formula:  '
    write(u, '(A)') '!      '
    write(u, '(A)') '!      App-size (Angstroms) =  1/(Beta-size)'
    write(u, '(A)') '!      Max-strain (%%) =  1/2 (Beta-strain) * d(hkl) = 1/4 eta(app-strain Stokes-Wilson)'
    write(u, '(A)') '!      '
    write(u, '(A)') '!      (Beta-size) is obtained from the size parameters contributing to the FWHM:'
    write(u, '(A)') '!              FWHM^2 (G-size) = Hgz^2 = IG/cos^2(theta)'
    write(u, '(A)') '!              FWHM   (L-size) = Hlz   = ( Y + F(Sz))/cos(theta) '
    write(u, '(A)') '!     (Beta-strain) is obtained from the strain parameters contributing to the FWHM: '
    write(u, '(A)') '!              FWHM^2 (G-strain) = Hgs^2 =   = (U+[(1-z)DST]^2) tan^2(theta) '
    write(u, '(A)') '!              FWHM   (L-strain) = Hls   = (X+ z DST) tan(theta) '
    write(u, '(A)') '!      '
    write(u, '(A)') '!       In both cases (H,eta) are calculated from TCH formula and then Beta-pV is calculated'
    write(u, '(A)') '!                beta-pV= 0.5*H/( eta/pi+(1.0-eta)/sqrt(pi/Ln2))'
    write(u, '(A)') '!      '
    write(u, '(A)') '!      The standard deviations appearing in the global average apparent size and strain is'
    write(u, '(A)') '!      calculated using the different reciprocal lattice directions. '
    write(u, '(A)') '!      It is a measure of the degree of anisotropy, not of the estimated error!'
    write(u, '(A)') '!      '
    write(u, '(A,A)') '!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo', &
      '  App-size Max-strain    h     k     l     twtet/TOF       HpVo     eta     Icalc     Iobs   Beta_TCH'
  end subroutine heading
end program microstructure_file
