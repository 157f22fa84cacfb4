! Expected listing and summary of the pattern side of the run-conditions report for the job of
! PatternReport.ListingOfAnXrayJobInRunOrder: one X-ray pattern (pseudo-Voigt, background by
! cubic splines over six points, two excluded regions) and one linear restraint. The pattern's
! low-angle scale is not reported: its flat-plate PSD geometry does not use it.
! Regenerate in this directory: gfortran expected_listing.f90 -o /tmp/expected_listing && /tmp/expected_listing
program expected_listing
  implicit none
  integer :: o, s, i
  character(len=132) :: line
  character(len=256) :: text
  real :: pos(6) = [5.0, 10.0, 20.0, 30.0, 35.0, 80.0]
  real :: code(6) = [21.0, 31.0, 41.0, 0.0, 61.0, 71.0]

  open(newunit=o, file='xray_job.out', status='replace')
  open(newunit=s, file='xray_job.sum', status='replace')

  write(line,'(a,a,t40,a,f7.4)') ' => DAT file code: ', 'si_cu.dat', ' -> Relative contribution:', 1.0
  write(o,'(a)') trim(line)
  write(s,'(a)') trim(line)
  write(s,'(a)') ' => Title: Silicon standard'

  write(o,'(/,a,i3,/)') ' ==> CONDITIONS OF THIS RUN FOR PATTERN No.:', 1
  write(s,'(/,a,i3,/)') ' ==> CONDITIONS OF THIS RUN FOR PATTERN No.:', 1
  write(o,'(a)') ' => Global Refinement of X-ray powder diffraction data'
  write(s,'(a)') ' => Global Refinement of X-ray powder diffraction data'
  write(o,'(a)') '    Flat plate with PSD'
  write(s,'(a)') '    Flat plate with PSD'
  write(o,'(a)') ' => Title: Silicon standard'
  write(o,'(a,i4/a,i4/a,i4)') ' => Number of phases: ', 1, ' => Number of excluded regions: ', 2, &
       ' => Number of scattering factors supplied: ', 1
  write(o,'(a)') ' => Conventional weights: w=1.0/Variance(yobs)'
  write(o,'(a)') ' => Asymmetry correction as in J.F.Berar & G.Baldinozzi, J. Appl. Cryst. 26, 128 (1993)'
  write(o,'(a,i4,a)') ' => Background interpolated by cubic splines between the ', 6, ' points given'
  write(o,'(a,i4,a)') ' => The ', 5, 'th default profile function was selected'
  write(s,'(a,i4,a)') ' => The ', 5, 'th default profile function was selected'
  write(o,'(a)') ' => Pseudo-Voigt function (ETA variable)'
  write(o,'(a)') '                 X-parameter correspond to: ETA=ETA0+X*2theta'
  write(o,'(a)') '                       pV(x)= ETA*L(x)+(1-ETA)*G(x)'

  write(o,'(a)') ''
  write(o,'(a)') ' ==>  GLOBAL LINEAR RESTRAINTS'
  write(o,'(a)') ''
  write(o,'(a,i3,a)') ' =>  A set of ', 1, ' linear restraints have been provided:'
  write(o,'(a,a,a,i3,a)') '    Restraint named: ', 'occ     ', ' with ', 3, ' coefficients'
  write(text,'(10(f8.4,a,i3,a))') 1.0, ' * Par(', 4, ') +', 1.0, ' * Par(', 5, ') +', -2.0, ' * Par(', 6, ') +'
  i = index(text, '+', back=.true.)
  text(i:i+1) = '->'
  write(o,'(a,f10.5,a,f10.5)') trim(text), 1.0, '+/-', 0.001

  write(o,'(a)') ''
  write(o,'(a)') ' ==> INPUT/OUTPUT OPTIONS:'
  write(o,'(a)') ''
  write(o,'(a)') ' => Generate file *.PRF for plot'
  write(o,'(/,a,i3)') ' => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:', 1
  write(s,'(/,a,i3)') ' => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:', 1
  write(o,'(a,2f8.5)') ' => Wavelengths: ', 1.540560, 1.544390
  write(s,'(a,2f8.5)') ' => Wavelengths: ', 1.540560, 1.544390
  write(o,'(a,f8.4)') ' => Alpha2/Alpha1 ratio: ', 0.5
  write(o,'(a,f8.5)') ' => Cos(Monochromator angle)= ', 0.7998
  write(s,'(a,f8.5)') ' => Cos(Monochromator angle)= ', 0.7998
  write(o,'(a,f8.3,a)') ' => Asymmetry correction for angles lower than ', 30.0, ' degrees'
  write(o,'(a,2f8.4)') ' => Absorption correction (AC), muR-eff = ', 0.25, 0.0
  write(s,'(a,2f8.4)') ' => Absorption correction (AC), muR-eff = ', 0.25, 0.0
  write(o,'(a,f8.2)') ' => Base of peaks: 2.0*HW*', 12.5
  write(s,'(a,f8.2)') ' => Base of peaks: 2.0*HW*', 12.5

  write(o,'(/,a,i4)') ' => Number of cycles: ', 15
  write(o,'(a,a,f5.2)') ' => Relaxation factors ==>', '    for coordinates: ', 1.0
  write(o,'(a,f5.2)') ' => for anisotropic temperature factors: ', 1.0
  write(o,'(a,f5.2)') ' => for halfwidth/strain/size parameters: ', 0.9
  write(o,'(a,f5.2)') ' => for lattice constants and propagation vectors: ', 0.9
  write(o,'(a,f6.1)') ' => EPS-value for convergence: ', 0.2
  write(o,'(a)') ' => Background ==> '
  write(o,'(a)') '    Position   Intensity'
  do i = 1, 6
     write(o,'(3f12.2)') pos(i), 150.0 + i, code(i)
  end do
  write(o,'(a)') ''
  write(o,'(2(a,f12.2))') ' => Background height fixed to', 151.0, ' at point (in excluded region): ', 5.0
  write(o,'(2(a,f12.2))') ' => Background height fixed to', 156.0, ' at point (in excluded region): ', 80.0
  write(o,'(/,a,i3)') ' => Excluded regions for Pattern#', 1
  write(o,'(a)') '    From     to'
  write(o,'(2f12.4)') 0.0, 6.0
  write(o,'(2f12.4)') 75.0, 180.0
  write(o,'(a,i5)') ' => Number of Least-Squares parameters varied: ', 12

  close(o)
  close(s)
end program
